// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/xfixes_requests.h"

#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb numbers each extension object on first use and keeps its data per connection.
xcb_extension_t g_xfixes = {"XFIXES", 0};

// Sends one request; xcb fills in the opcodes and the length, and needs the
// two vector entries before the request's own.
template <typename Request>
unsigned int Send(xcb_connection_t* connection, std::uint8_t opcode, bool hasReply, Request& request) {
    // The fields are the count of data vectors, the extension, its minor opcode and a flag that is
    // 1 when the request has no reply.
    const xcb_protocol_request_t info = {1, &g_xfixes, opcode, static_cast<std::uint8_t>(hasReply ? 0 : 1)};
    static_assert(sizeof(Request) % 4 == 0, "X requests are whole 4-byte units");
    iovec parts[3] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    // With the checked flag an error goes to whoever waits for the reply; without it, the error
    // arrives in the event queue. The result is the sequence number that a wait needs.
    return xcb_send_request(connection, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &info);
}

}  // namespace

void PrefetchXFixes(xcb_connection_t* connection) {
    xcb_prefetch_extension_data(connection, &g_xfixes);
}

std::optional<std::uint8_t> XFixesSelectionNotifyEvent(xcb_connection_t* connection) {
    // This reply belongs to xcb's own cache and must not be freed, unlike the one in
    // AnnounceXFixesVersion.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &g_xfixes);
    if (!xfixes || !xfixes->present) return std::nullopt;
    // The server assigns each extension a base for its events, and the protocol's constant is an
    // offset from it: base 87 with offset 0 gives 87.
    return static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
}

std::uint32_t AnnounceXFixesVersion(xcb_connection_t* connection, std::uint32_t major, std::uint32_t minor) {
    xcb_xfixes_query_version_request_t request{};
    request.client_major_version = major;
    request.client_minor_version = minor;
    const unsigned int sequence = Send(connection, XCB_XFIXES_QUERY_VERSION, true, request);
    // A null error pointer discards the details, so an error and a lost connection both end as 0.
    const std::unique_ptr<xcb_xfixes_query_version_reply_t, decltype(&std::free)> reply(
        static_cast<xcb_xfixes_query_version_reply_t*>(xcb_wait_for_reply(connection, sequence, nullptr)),
        &std::free);
    return reply ? reply->major_version : 0;
}

void SelectSelectionInput(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection,
                          std::uint32_t events) {
    xcb_xfixes_select_selection_input_request_t request{};
    request.window = window;
    request.selection = selection;
    request.event_mask = events;
    // Nothing waits here and the request may stay buffered, so the caller flushes when it must
    // take effect promptly.
    Send(connection, XCB_XFIXES_SELECT_SELECTION_INPUT, false, request);
}
