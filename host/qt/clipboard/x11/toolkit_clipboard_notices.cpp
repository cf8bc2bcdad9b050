// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/toolkit_clipboard_notices.h"
#include "host/qt/clipboard/x11/xcb_calls.h"
#include "host/qt/clipboard/x11/xfixes_requests.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <optional>

namespace {

// Takes XFixes notices about CLIPBOARD out of the toolkit's event stream and, on seeing one, asks
// the server to send that window no more. StopToolkitClipboardNotices installs the filter on the
// application, whose destruction also deletes it. Native events then pass through
// nativeEventFilter, which compares the event type before the selection, so unrelated events cost
// no atom lookup.
class ClipboardNoticeStop final : public QAbstractNativeEventFilter {
public:
    explicit ClipboardNoticeStop(xcb_connection_t* connection) : connection_(connection) {
        PrefetchXFixes(connection);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Bit 0x80 only marks an event sent by another client, so it is masked off. xcb delivers
        // errors as type 0; without the zero test they would match when XFixes is absent.
        if (noticeType() == 0 || (event->response_type & 0x7f) != noticeType()) return false;
        const auto* notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notice->selection != clipboard()) return false;
        SelectSelectionInput(connection_, notice->window, notice->selection, 0);
        // xcb only queues the request; the flush sends it now.
        xcb_flush(connection_);
        return true;
    }

private:
    // 0 without XFixes. Taken at the first event: the answer prefetched at
    // start-up has come by then.
    uint8_t noticeType() {
        // An empty optional means not asked yet, while a stored 0 means asked and absent, so the
        // query is not repeated.
        if (!noticeType_) noticeType_ = XFixesSelectionNotifyEvent(connection_).value_or(0);
        return *noticeType_;
    }

    // Asked at the first notice, not at start-up: a round trip saved there.
    xcb_atom_t clipboard() {
        if (clipboard_ == XCB_ATOM_NONE) clipboard_ = InternAtom(connection_, "CLIPBOARD");
        return clipboard_;
    }

    xcb_connection_t* connection_;
    std::optional<uint8_t> noticeType_;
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
