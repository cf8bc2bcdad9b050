// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/x11/connection.h"

#include "host/qt/clipboard/x11/xfixes_requests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// A ChangeProperty request carries 24 bytes before its data.
constexpr std::size_t kChangePropertyHeader = 24;

}  // namespace

// xcb_connect returns a connection object even on failure, so the error check decides, and a
// failed one must still be disconnected. Once result exists it owns the connection: when
// initialise() fails, its destructor disconnects.
std::unique_ptr<X11Connection> X11Connection::open() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name chooses the screen: ":0.1" advances once. Running out of screens leaves rem
    // at 0.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<X11Connection> result(new X11Connection(connection, it.data));
    if (!result->initialise()) return nullptr;
    return result;
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {}

X11Connection::~X11Connection() {
    xcb_disconnect(connection_);
}

bool X11Connection::initialise() {
    const std::optional<std::uint8_t> selectionNotify = XFixesSelectionNotifyEvent(connection_);
    if (!selectionNotify || AnnounceXFixesVersion(connection_, 2, 0) < 1) return false;
    selectionNotifyEvent_ = *selectionNotify;

    const std::pair<xcb_atom_t*, const char*> names[] = {
        {&atoms_.clipboard, "CLIPBOARD"},
        {&atoms_.targets, "TARGETS"},
        {&atoms_.timestamp, "TIMESTAMP"},
        {&atoms_.incr, "INCR"},
        {&atoms_.utf8String, "UTF8_STRING"},
        {&atoms_.string, "STRING"},
        {&atoms_.text, "TEXT"},
        {&atoms_.atom, "ATOM"},
        {&atoms_.integer, "INTEGER"},
        {&atoms_.passwordManagerHint, "x-kde-passwordManagerHint"},
        {&atoms_.transfer, "PARVANE_SELECTION"},
        {&atoms_.supportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
    };
    const auto targets = clipboard::textTargets();
    // Sized before pointers into it are taken, as growing it later would leave them dangling.
    // Entry i belongs to targets[i], which textTargetOf relies on.
    atoms_.textTargets.assign(targets.size(), XCB_ATOM_NONE);
    std::vector<std::pair<xcb_atom_t*, std::string>> wanted;
    for (const auto& [atom, name] : names) wanted.emplace_back(atom, name);
    for (std::size_t i = 0; i < targets.size(); ++i) wanted.emplace_back(&atoms_.textTargets[i], targets[i].name);
    std::vector<xcb_intern_atom_cookie_t> cookies;
    // All requests are sent before the first reply is awaited, so the atoms cost about one round
    // trip, not one each. Cookies keep the order of wanted, since replies are matched by index.
    for (const auto& [atom, name] : wanted) {
        cookies.push_back(xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    bool allInterned = true;
    // A failure does not end the loop, so every reply is still collected and freed.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr);
        if (reply)
            *wanted[i].first = reply->atom;
        else
            allInterned = false;
        std::free(reply);
    }
    if (!allInterned) return false;

    // The setup gives the length in 4-byte units: 65535 means 262140 bytes, which leaves 262116
    // for data after the header.
    const std::size_t maxRequestBytes = std::size_t{xcb_get_setup(connection_)->maximum_request_length} * 4;
    maxPropertyBytes_ = (maxRequestBytes - kChangePropertyHeader) & ~std::size_t{3};
    return true;
}

const clipboard::TextTarget* X11Connection::textTargetOf(xcb_atom_t atom) const {
    const auto targets = clipboard::textTargets();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (atoms_.textTargets[i] == atom) return &targets[i];
    }
    return nullptr;
}

std::uint32_t X11Connection::resourceIdMask() const {
    return xcb_get_setup(connection_)->resource_id_mask;
}

// Clearing the resource bits leaves the client's: with a mask of 0x1fffff, window 0x1c00007 gives
// 0x1c00000. A property that is absent or not in 32-bit format leaves window at 0.
std::uint32_t X11Connection::windowManagerClient() {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, screen_->root, atoms_.supportingWmCheck, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    std::uint32_t window = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        std::memcpy(&window, xcb_get_property_value(reply), sizeof window);
    }
    std::free(reply);
    return window & ~resourceIdMask();
}

// An input-only window must have depth and border width 0, and XCB_COPY_FROM_PARENT is 0 as a
// depth. Property events are selected from the start because INCR chunks are noticed through them.
xcb_window_t X11Connection::createWindow() {
    const xcb_window_t window = xcb_generate_id(connection_);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    return window;
}

void X11Connection::destroyWindow(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
}

// The request replaces our whole mask on the window, so it is rebuilt from every bit still
// counted. Two fetches from one owner raise the same bit to 2, and the first unwatch leaves it
// selected.
void X11Connection::watch(xcb_window_t window, std::uint32_t eventMask) {
    auto& counts = watched_[window];
    // Ends after 32 rounds, when the bit is shifted out and becomes 0.
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        if (eventMask & bit) ++counts[bit];
    }
    std::uint32_t mask = 0;
    for (const auto& [bit, count] : counts) mask |= bit;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

// Does nothing for a window that forget() has dropped, so a late unwatch is harmless.
void X11Connection::unwatch(xcb_window_t window, std::uint32_t eventMask) {
    const auto it = watched_.find(window);
    if (it == watched_.end()) return;
    auto& counts = it->second;
    for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
        if ((eventMask & bit) && counts.count(bit) && --counts[bit] == 0) counts.erase(bit);
    }
    std::uint32_t mask = 0;
    for (const auto& [bit, count] : counts) mask |= bit;
    // Erased only after the mask is computed, as counts refers into this entry. The mask is then
    // 0, which ends our events from the window.
    if (counts.empty()) watched_.erase(it);
    // The window may be gone already; the error that brings is ignored.
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

// Also keeps a later window given the same id from inheriting old counts.
void X11Connection::forget(xcb_window_t window) {
    watched_.erase(window);
}

// Asks for a little more than maxBytes and trims it: 100 gives 26 units, or 104 bytes, of which
// 100 are kept. The cap keeps the length in bytes within 32 bits for the default SIZE_MAX.
std::optional<X11Property> X11Connection::takeProperty(xcb_window_t window, xcb_atom_t property, std::size_t maxBytes) {
    // Lengths go in 32-bit units; the server deletes only a property read to its end.
    const std::size_t units = std::min<std::size_t>(maxBytes / 4 + 1, UINT32_MAX / 4);
    auto* reply = xcb_get_property_reply(connection_,
                                         xcb_get_property(connection_, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY,
                                                          0, static_cast<std::uint32_t>(units)),
                                         nullptr);
    if (!reply) return std::nullopt;
    std::optional<X11Property> result;
    // A missing property still brings a reply, with no type; a null reply means the request
    // failed, for instance because the window is gone.
    if (reply->type != XCB_ATOM_NONE) {
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
        const std::size_t kept = std::min(length, maxBytes);
        // What was read plus what remains is the full size: 1000 bytes read with maxBytes 100 give
        // 104 + 896.
        result = X11Property{reply->type, reply->format, std::string(value, kept), length + reply->bytes_after};
        // After a partial read the server keeps the property, yet an INCR owner sends its next
        // chunk only once it is deleted.
        if (reply->bytes_after > 0) xcb_delete_property(connection_, window, property);
    }
    std::free(reply);
    return result;
}

// The event must be one xcb delivered: full_sequence is a field xcb adds behind the 32 bytes of
// the protocol's event.
std::uint32_t eventSequence(const void* event) {
    return static_cast<const xcb_generic_event_t*>(event)->full_sequence;
}
