#include "tests/unit/message_log.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

MessageLog* g_log = nullptr;

std::string Describe(const std::string& window, ULONG msg, std::optional<ULONG> mp1) {
    std::ostringstream out;
    out << window << " " << MessageName(msg);
    if (mp1) out << "(" << *mp1 << ")";
    return out.str();
}

}  // namespace

std::string MessageName(ULONG msg) {
    static const std::map<ULONG, const char*> names{
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SHOW, "WM_SHOW"},
        {WM_SIZE, "WM_SIZE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_HELP, "WM_HELP"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_CONTROL, "WM_CONTROL"},
        {WM_INITMENU, "WM_INITMENU"},
        {WM_INITDLG, "WM_INITDLG"},
        {WM_SAVEAPPLICATION, "WM_SAVEAPPLICATION"},
        {WM_QUERYBORDERSIZE, "WM_QUERYBORDERSIZE"},
        {WM_SETICON, "WM_SETICON"},
        {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"},
        {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_DRAWCLIPBOARD, "WM_DRAWCLIPBOARD"},
    };
    const auto found = names.find(msg);
    if (found != names.end()) return found->second;
    std::ostringstream out;
    out << "0x" << std::hex << msg;
    return out.str();
}

MessageLog::MessageLog() {
    g_log = this;
}

MessageLog::~MessageLog() {
    g_log = nullptr;
}

void MessageLog::watch(HWND hwnd, const std::string& name) {
    watched_.push_back(Watched{hwnd, name, nullptr});
    watched_.back().previous = WinSubclassWindow(hwnd, LoggingProc);
}

std::vector<LoggedMessage> MessageLog::of(const std::string& window) const {
    std::vector<LoggedMessage> some;
    for (const LoggedMessage& m : entries_)
        if (m.window == window) some.push_back(m);
    return some;
}

void MessageLog::record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (std::find(ignored_.begin(), ignored_.end(), msg) != ignored_.end()) return;
    for (const Watched& w : watched_)
        if (w.hwnd == hwnd) entries_.push_back(LoggedMessage{w.name, msg, mp1, mp2});
}

MRESULT MessageLog::LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!g_log) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    g_log->record(hwnd, msg, mp1, mp2);
    for (const Watched& w : g_log->watched_)
        if (w.hwnd == hwnd) return w.previous(hwnd, msg, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

::testing::AssertionResult MessageLog::matches(const std::vector<Expected>& expected) const {
    bool same = expected.size() == entries_.size();
    for (std::size_t i = 0; same && i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const LoggedMessage& m = entries_[i];
        same = e.window == m.window && e.msg == m.msg && (!e.mp1 || *e.mp1 == LONGFROMMP(m.mp1));
    }
    if (same) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "\n  expected:";
    for (const Expected& e : expected) out << "\n    " << Describe(e.window, e.msg, e.mp1);
    out << "\n  received:";
    for (const LoggedMessage& m : entries_) out << "\n    " << Describe(m.window, m.msg, LONGFROMMP(m.mp1));
    return ::testing::AssertionFailure() << out.str();
}
