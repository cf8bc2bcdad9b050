#include "tests/program/message_recorder.h"

#include <map>
#include <set>

#include "app/prvn.h"

namespace {

struct Subclassed {
    std::string name;
    PFNWP previous;
};

RecordingHost* g_recorder = nullptr;
std::map<HWND, Subclassed> g_windows;

MRESULT RecorderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const auto found = g_windows.find(hwnd);
    if (found == g_windows.end())
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    const Subclassed window = found->second;
    if (g_recorder) {
        std::string note = g_recorder->annotate ? g_recorder->annotate(hwnd, msg, mp1, mp2) : std::string();
        g_recorder->messages.push_back({window.name, msg, note});
    }
    return window.previous(hwnd, msg, mp1, mp2);
}

std::string KindOf(const pm::PeerSpec& peerSpec)
{
    static const std::map<std::string, std::string> kinds = {
        {"#1", "frame"}, {"#3", "button"}, {"#4", "menu"}, {"#5", "static"}, {"#6", "entry"}, {"#10", "mle"}};
    const auto found = kinds.find(peerSpec.windowClass);
    return found == kinds.end() ? peerSpec.windowClass : found->second;
}

void Subclass(HWND hwnd, const std::string& name)
{
    if (g_windows.count(hwnd))
        return;
    g_windows[hwnd] = Subclassed{name, nullptr};
    g_windows[hwnd].previous = WinSubclassWindow(hwnd, RecorderProc);
}

}  // namespace

RecordingHost::RecordingHost(sim::SimHost& sim) : sim_(sim)
{
    g_recorder = this;
    g_windows.clear();
}

RecordingHost::~RecordingHost()
{
    g_recorder = nullptr;
    g_windows.clear();
}

void RecordingHost::stop()
{
    messages.push_back({"host", kHostStop, ""});
    g_windows.clear();
    sim_.stop();
}

void RecordingHost::alarm(ULONG type)
{
    messages.push_back({"host", kHostAlarm, std::to_string(type)});
    sim_.alarm(type);
}

std::unique_ptr<pm::WindowPeer> RecordingHost::createPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent)
{
    if (peerSpec.topLevel && refuseTopLevelId == peerSpec.id)
        return nullptr;
    ++peersCreated;
    auto peer = sim_.createPeer(peerSpec, parent);
    const HWND parentWindow = WinQueryWindow(peerSpec.hwnd, QW_PARENT);
    if (parentWindow != HWND_DESKTOP && parentWindow != NULLHANDLE) {
        if (sim::SimPeer* parentPeer = sim_.peer(parentWindow); parentPeer && parentPeer->peerSpec.windowClass == WC_FRAME) {
            const bool dialog = WinQueryWindow(parentWindow, QW_PARENT) != HWND_DESKTOP;
            Subclass(parentWindow, (dialog ? "dialog" : "frame") + std::to_string(parentPeer->peerSpec.id));
        }
    }
    if (peerSpec.windowClass != WC_FRAME)
        Subclass(peerSpec.hwnd, KindOf(peerSpec) + std::to_string(peerSpec.id));
    return peer;
}

HWND RecordingHost::windowNamed(const std::string& name) const
{
    HWND found = NULLHANDLE;
    for (const auto& [hwnd, window] : g_windows)
        if (window.name == name)
            found = hwnd;
    return found;
}

int RecordingHost::count(const std::string& window, ULONG msg) const
{
    int n = 0;
    for (const RecordedMessage& m : messages)
        if (m.window == window && m.msg == msg)
            ++n;
    return n;
}

std::vector<std::string> RecordingHost::lines(const std::vector<ULONG>& shown) const
{
    const std::set<ULONG> wanted(shown.begin(), shown.end());
    std::vector<std::string> out;
    for (const RecordedMessage& m : messages)
        if (wanted.count(m.msg))
            out.push_back(m.window + ":" + MessageName(m.msg) + (m.note.empty() ? "" : " " + m.note));
    return out;
}

std::string MessageName(ULONG msg)
{
    static const std::map<ULONG, std::string> names = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_SHOW, "WM_SHOW"},
        {WM_SIZE, "WM_SIZE"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_INITMENU, "WM_INITMENU"},
        {WM_INITDLG, "WM_INITDLG"},
        {WM_SAVEAPPLICATION, "WM_SAVEAPPLICATION"},
        {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_DRAWCLIPBOARD, "WM_DRAWCLIPBOARD"},
        {WM_SETICON, "WM_SETICON"},
        {MLM_SETTEXTLIMIT, "MLM_SETTEXTLIMIT"},
        {MLM_SETREADONLY, "MLM_SETREADONLY"},
        {MLM_SETWRAP, "MLM_SETWRAP"},
        {MLM_SETSEL, "MLM_SETSEL"},
        {MLM_INSERT, "MLM_INSERT"},
        {MLM_COPY, "MLM_COPY"},
        {MLM_PASTE, "MLM_PASTE"},
        {MLM_CLEAR, "MLM_CLEAR"},
        {UM_FOCUSPASTE, "UM_FOCUSPASTE"},
        {UM_SAVEFILE, "UM_SAVEFILE"},
        {UM_CLEARALL, "UM_CLEARALL"},
        {UM_AUTOPROMPT, "UM_AUTOPROMPT"},
        {kHostAlarm, "alarm"},
        {kHostStop, "stop"},
    };
    const auto found = names.find(msg);
    return found == names.end() ? std::to_string(msg) : found->second;
}
