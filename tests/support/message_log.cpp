// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/message_log.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "pm/message_names.h"

namespace {

// Puts a recording procedure in front of each watched window's own and compares the record with
// what a test expects. watch() keeps the former procedure under the window's handle. RecordingProc
// is static and has no object, so it finds the log through this pointer, looks the window up, adds
// an entry and passes the message on. The log constructed last is the one that records; without a
// log, or for a window it does not know, messages go to the default procedure.
MessageLog* g_log = nullptr;

// Names the tests give besides the window system's own (the program's
// private messages, the host's notes).
std::map<ULONG, std::string>& ExtraNames() {
    // Built at the first call, so names can be given even while the globals of other files are
    // still being set up.
    static std::map<ULONG, std::string> names;
    return names;
}

// An expected row without mp1 prints no parentheses, while a received one shows its value, so two
// rows may look different in a failure and still have matched.
std::string Describe(const std::string& window, ULONG msg, std::optional<ULONG> mp1) {
    std::ostringstream out;
    out << window << " " << MessageName(msg);
    if (mp1) out << "(" << *mp1 << ")";
    return out.str();
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n    " + line;
    return all.empty() ? "\n    (none)" : all;
}

}  // namespace

std::string MessageName(ULONG msg) {
    // A name given by a test wins over the layer's own. A number without any name prints in hex:
    // 4660 gives "0x1234".
    const auto found = ExtraNames().find(msg);
    if (found != ExtraNames().end()) return found->second;
    if (PCSZ name = MessageNameOf(msg)) return name;
    std::ostringstream out;
    out << "0x" << std::hex << msg;
    return out.str();
}

void NameMessage(ULONG msg, const std::string& name) {
    ExtraNames()[msg] = name;
}

MessageLog::MessageLog() {
    g_log = this;
}

MessageLog::~MessageLog() {
    // A newer log may have taken over; destroying the older one must not stop the newer from
    // recording.
    if (g_log == this) g_log = nullptr;
}

void MessageLog::watch(HWND hwnd, const std::string& name) {
    // Subclassing a second time would store RecordingProc as its own predecessor, and the next
    // message would call it without end.
    if (watching(hwnd)) return;
    watched_[hwnd] = Watched{name, nullptr};
    watched_[hwnd].previous = WinSubclassWindow(hwnd, RecordingProc);
}

HWND MessageLog::windowNamed(const std::string& name) const {
    HWND found = NULLHANDLE;
    for (const auto& [hwnd, window] : watched_)
        if (window.name == name) found = hwnd;
    return found;
}

void MessageLog::add(const std::string& window, ULONG msg, const std::string& note) {
    // Both parameters are null, and the ignore list is not consulted: an event added here is in
    // the record in any case.
    entries_.push_back(RecordedMessage{window, msg, MPVOID, MPVOID, note});
}

MRESULT MessageLog::RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!g_log) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const auto found = g_log->watched_.find(hwnd);
    if (found == g_log->watched_.end()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const Watched window = found->second;  // the procedure may watch or forget windows
    // An ignored message skips the note and the record but still reaches the window's procedure.
    if (std::find(g_log->ignored_.begin(), g_log->ignored_.end(), msg) == g_log->ignored_.end()) {
        std::string note = g_log->annotate ? g_log->annotate(hwnd, msg, mp1, mp2) : std::string();
        // Stored before the procedure runs, so messages it sends to watched windows in its turn
        // come later in the record.
        g_log->entries_.push_back(RecordedMessage{window.name, msg, mp1, mp2, note});
    }
    return window.previous(hwnd, msg, mp1, mp2);
}

std::vector<RecordedMessage> MessageLog::of(const std::string& window) const {
    std::vector<RecordedMessage> some;
    for (const RecordedMessage& m : entries_)
        if (m.window == window) some.push_back(m);
    return some;
}

int MessageLog::count(const std::string& window, ULONG msg) const {
    int n = 0;
    for (const RecordedMessage& m : entries_)
        if (m.window == window && m.msg == msg) ++n;
    return n;
}

std::vector<std::string> MessageLog::lines(const std::vector<ULONG>& shown) const {
    const std::set<ULONG> wanted(shown.begin(), shown.end());
    std::vector<std::string> out;
    for (const RecordedMessage& m : entries_)
        if (wanted.count(m.msg))
            out.push_back(m.window + ":" + MessageName(m.msg) + (m.note.empty() ? "" : " " + m.note));
    return out;
}

::testing::AssertionResult MessageLog::matches(const std::vector<Expected>& expected) const {
    bool same = expected.size() == entries_.size();
    // With different lengths the loop does not start, which keeps the index inside both lists.
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const RecordedMessage& m = entries_[i];
        same = e.window == m.window && e.msg == m.msg && (!e.mp1 || *e.mp1 == LONGFROMMP(m.mp1));
    }
    if (same) return ::testing::AssertionSuccess();
    std::vector<std::string> wanted, received;
    for (const Expected& e : expected) wanted.push_back(Describe(e.window, e.msg, e.mp1));
    for (const RecordedMessage& m : entries_) received.push_back(Describe(m.window, m.msg, LONGFROMMP(m.mp1)));
    return ::testing::AssertionFailure() << "\n  expected:" << Listed(wanted) << "\n  received:" << Listed(received);
}

::testing::AssertionResult MessageLog::matchesLines(const std::vector<ULONG>& shown,
                                                    const std::vector<std::string>& expected) const {
    const std::vector<std::string> received = lines(shown);
    if (received == expected) return ::testing::AssertionSuccess();
    std::size_t same = 0;
    while (same < received.size() && same < expected.size() && received[same] == expected[same]) ++same;
    std::ostringstream out;
    out << "\n  first difference at line " << same + 1 << ": expected "
        << (same < expected.size() ? expected[same] : "no more") << ", received "
        << (same < received.size() ? received[same] : "no more");
    return ::testing::AssertionFailure() << out.str() << "\n  expected:" << Listed(expected)
                                         << "\n  received:" << Listed(received);
}
