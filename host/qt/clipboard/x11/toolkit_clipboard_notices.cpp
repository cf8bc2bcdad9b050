// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/toolkit_clipboard_notices.h"
#include "host/qt/clipboard/x11/xcb_calls.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <xcb/xfixes.h>

namespace {

class ClipboardNoticeStop final : public QAbstractNativeEventFilter {
public:
    explicit ClipboardNoticeStop(xcb_connection_t* connection) : connection_(connection) {
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        present_ = xfixes && xfixes->present;
        if (present_) notice_ = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (!present_ || eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != notice_) return false;
        const auto* notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notice->selection != clipboard()) return false;
        xcb_xfixes_select_selection_input(connection_, notice->window, notice->selection, 0);
        xcb_flush(connection_);
        return true;
    }

private:
    // Asked at the first notice, not at start-up: a round trip saved there.
    xcb_atom_t clipboard() {
        if (clipboard_ == XCB_ATOM_NONE) clipboard_ = InternAtom(connection_, "CLIPBOARD");
        return clipboard_;
    }

    xcb_connection_t* connection_;
    bool present_ = false;
    uint8_t notice_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
};

}  // namespace

void StopToolkitClipboardNotices(xcb_connection_t* toolkitConnection) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !toolkitConnection) return;
    auto* stop = new ClipboardNoticeStop(toolkitConnection);
    application->installNativeEventFilter(stop);
    QObject::connect(application, &QObject::destroyed, [stop] { delete stop; });
}
