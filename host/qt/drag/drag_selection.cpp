// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/drag/drag_selection.h"

#include "host/qt/clipboard/x11/xcb_calls.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <xcb/xcb.h>

#include <string>

namespace {

// Sees native events before Qt does: returning true keeps an event from Qt, returning false leaves
// it to Qt's own handling. While no data is set, everything is left to Qt.
class DragRequestAnswer final : public QAbstractNativeEventFilter {
public:
    explicit DragRequestAnswer(xcb_connection_t* connection)
        : connection_(connection),
          selection_(InternAtom(connection, "XdndSelection")),
          targets_(InternAtom(connection, "TARGETS")),
          uriList_(InternAtom(connection, "text/uri-list")) {}

    void setData(const QMimeData* data) { data_ = data; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !data_) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client with SendEvent; masked off, 158 counts
        // as 30, the selection request.
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        // Requests with the time of a drop or a position are Qt's to answer.
        if (request->selection != selection_ || request->time != XCB_CURRENT_TIME) return false;
        // Other formats are not refused here but passed on to Qt.
        if (request->target != targets_ && request->target != uriList_) return false;
        answer(*request);
        return true;
    }

private:
    void answer(const xcb_selection_request_event_t& request) {
        // A requestor of the old kind names no property: the target's name is it.
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, uriList_};
            // The count is in units of the format, here two atoms of 32 bits, and must match the
            // array. The list below is sent as bytes, so there its count is the byte size.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                offered);
        } else {
            const QByteArray uris = data_->data(QStringLiteral("text/uri-list"));
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, uriList_, 8,
                                static_cast<uint32_t>(uris.size()), uris.constData());
        }
        // The property must be written before the requestor is told, as it reads the property on
        // that notice. The flush sends what xcb still holds in its buffer; without it the target
        // could go on waiting.
        NotifyRequestor(connection_, request, property);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_atom_t selection_, targets_, uriList_;
    // Turns null when the data is deleted along with its drag, so the filter stops answering even
    // if nobody calls setData(nullptr).
    QPointer<const QMimeData> data_;
};

// One per application object; it goes with it.
DragRequestAnswer* AnswerFor(QGuiApplication& application) {
    // Goes null with the application, so the pointer kept beside it is not returned for a later
    // application object, even one at the same address.
    static QPointer<QGuiApplication> installedOn;
    static DragRequestAnswer* answer = nullptr;
    if (installedOn == &application) return answer;
    const auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    // No X11 connection, as on another platform. Nothing is remembered, so the next call looks
    // again.
    if (!x11 || !x11->connection()) return nullptr;
    answer = new DragRequestAnswer(x11->connection());
    application.installNativeEventFilter(answer);
    // Captures the pointer's present value, as the static one is overwritten when a later
    // application gets its filter.
    QObject::connect(&application, &QObject::destroyed, [filter = answer] { delete filter; });
    installedOn = &application;
    return answer;
}

}  // namespace

void AnswerDragRequestsWith(const QMimeData* data) {
    if (!qGuiApp) return;
    if (DragRequestAnswer* answer = AnswerFor(*qGuiApp)) answer->setData(data);
}
