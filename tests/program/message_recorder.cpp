// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/program/message_recorder.h"

#include <map>

#include "app/prvn.h"

namespace {

// Gives the readable half of a watched window's name. The keys are the class strings the peer
// carries, so "#10" with id 1000 ends up as "mle1000"; a class outside the table keeps its own
// name, so it still shows in the log.
std::string KindOf(const pm::PeerSpec& peerSpec)
{
    static const std::map<std::string, std::string> kinds = {{"#1", "frame"},  {"#3", "button"}, {"#4", "menu"},
                                                             {"#5", "static"}, {"#6", "entry"},  {"#10", "mle"}};
    const auto found = kinds.find(peerSpec.windowClass);
    return found == kinds.end() ? peerSpec.windowClass : found->second;
}

void NameProgramMessages()
{
    NameMessage(UM_FOCUSPASTE, "UM_FOCUSPASTE");
    NameMessage(UM_SAVEFILE, "UM_SAVEFILE");
    NameMessage(UM_CLEARTEXT, "UM_CLEARTEXT");
    NameMessage(UM_SETWRITABLE, "UM_SETWRITABLE");
    NameMessage(UM_SELECTCOPY, "UM_SELECTCOPY");
    NameMessage(UM_CLEARALL, "UM_CLEARALL");
    NameMessage(UM_AUTOPROMPT, "UM_AUTOPROMPT");
    NameMessage(kHostAlarm, "alarm");
    NameMessage(kHostStop, "stop");
}

}  // namespace

RecordingHost::RecordingHost(sim::SimHost& sim) : sim_(sim)
{
    NameProgramMessages();
}

// The stop is written to the log and the watched windows are forgotten before the simulated
// desktop itself stops, so the entry stands ahead of whatever that stop sets off.
void RecordingHost::stop()
{
    add("host", kHostStop, "");
    forgetWindows();
    sim_.stop();
}

void RecordingHost::alarm(ULONG type)
{
    add("host", kHostAlarm, std::to_string(type));
    sim_.alarm(type);
}

// A refused top-level window returns before the count is raised, so peersCreated leaves refusals
// out.
std::unique_ptr<pm::WindowPeer> RecordingHost::createPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent)
{
    if (peerSpec.topLevel && refuseTopLevelId == peerSpec.id)
        return nullptr;
    ++peersCreated;
    auto peer = sim_.createPeer(peerSpec, parent);
    const HWND parentWindow = WinQueryWindow(peerSpec.hwnd, QW_PARENT);
    if (parentWindow != HWND_DESKTOP && parentWindow != NULLHANDLE) {
        if (sim::SimPeer* parentPeer = sim_.peer(parentWindow);
            parentPeer && parentPeer->peerSpec.windowClass == WC_FRAME) {
            // The role depends on where the frame itself hangs: directly under the desktop it is a
            // "frame", inside another window a "dialog". The number is the frame's own id, not
            // that of the child being built.
            const bool dialog = WinQueryWindow(parentWindow, QW_PARENT) != HWND_DESKTOP;
            watch(parentWindow, (dialog ? "dialog" : "frame") + std::to_string(parentPeer->peerSpec.id));
        }
    }
    // A frame nested in another frame gets its outer frame watched above, but is passed over here
    // until a child of its own arrives.
    if (peerSpec.windowClass != WC_FRAME)
        watch(peerSpec.hwnd, KindOf(peerSpec) + std::to_string(peerSpec.id));
    return peer;
}
