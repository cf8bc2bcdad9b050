// SPDX-License-Identifier: GPL-3.0-or-later
// The message queue and the loop calls. Sent messages call the window
// procedure at once; posted ones wait here until WinGetMsg takes them, and
// the host is asked for input only when nothing is waiting.
#include "pm/queue.h"

#include <algorithm>
#include <deque>

#include "pm/frame.h"
#include "pm/host.h"
#include "pm/session.h"
#include "pm/window.h"

namespace pm {

namespace {

// Keeps posted messages in a single Queue and delivers them in order. The post calls end in
// Append, WinGetMsg takes the first match or lets the host wait, and WinDispatchMsg passes a
// message to WinSendMsg, which calls the window's procedure. WM_QUIT gets past every filter and
// ends the loop that takes it, while nestedLoops decides whether the windows are also asked to
// save. Nothing here locks, so the calls belong to one thread.
struct Queue {
    HMQ hmq = NULLHANDLE;
    std::deque<QMSG> messages;
    // A running number, not a time: the first message appended gets 1.
    ULONG clock = 0;
    int nestedLoops = 0;
    ULONG created = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

bool Matches(const QMSG& m, HWND filter, ULONG first, ULONG last) {
    if (m.msg == WM_QUIT) return true;
    if (filter != NULLHANDLE && m.hwnd != filter) return false;
    // Two zeros mean no range at all, not just message 0.
    if (first == 0 && last == 0) return true;
    return m.msg >= first && m.msg <= last;
}

BOOL Append(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Queue& q = TheQueue();
    if (q.hmq == NULLHANDLE) return FALSE;
    q.messages.push_back(QMSG{hwnd, msg, mp1, mp2, ++q.clock, POINTL{0, 0}, 0});
    if (HasHost()) CurrentHost().wake();
    return TRUE;
}

}  // namespace

HMQ CurrentQueue() {
    return TheQueue().hmq;
}

// The count of created queues survives, so handles move on: after 0x7E000001 comes 0x7E000002, and
// a handle from before the reset does not match the new queue.
void ResetQueue() {
    const ULONG created = TheQueue().created;
    TheQueue() = Queue{};
    TheQueue().created = created;
}

void DispatchPending() {
    NestedLoop nested;
    Queue& q = TheQueue();
    const HAB hab = CurrentAnchorBlock();
    for (;;) {
        // The search starts afresh after each dispatch, as the procedure may have changed the
        // deque. WM_QUIT is left for the loop outside.
        const auto it =
            std::find_if(q.messages.begin(), q.messages.end(), [](const QMSG& m) { return m.msg != WM_QUIT; });
        if (it == q.messages.end()) return;
        const QMSG m = *it;
        // Taken out before the call, so that a loop run by the procedure cannot deliver it a
        // second time.
        q.messages.erase(it);
        WinDispatchMsg(hab, &m);
    }
}

bool InNestedLoop() {
    return TheQueue().nestedLoops > 0;
}

bool MessageWaiting(HWND hwnd, ULONG msg) {
    const std::deque<QMSG>& messages = TheQueue().messages;
    return std::any_of(messages.begin(), messages.end(), [&](const QMSG& m) { return m.hwnd == hwnd && m.msg == msg; });
}

NestedLoop::NestedLoop() {
    ++TheQueue().nestedLoops;
}

NestedLoop::~NestedLoop() {
    --TheQueue().nestedLoops;
}

}  // namespace pm

using namespace pm;

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    Queue& q = TheQueue();
    if (!SessionRunning() || hab != CurrentAnchorBlock() || q.hmq != NULLHANDLE) return NULLHANDLE;
    q.hmq = 0x7E000000u | (++q.created & 0xFFFF);
    return q.hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    Queue& q = TheQueue();
    if (hmq == NULLHANDLE || hmq != q.hmq) return FALSE;
    q.hmq = NULLHANDLE;
    q.messages.clear();
    return TRUE;
}

BOOL WinGetMsg(HAB, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    Queue& q = TheQueue();
    QMSG m{};
    for (;;) {
        // Tested on every turn, because the queue may have been destroyed during the wait.
        if (q.hmq == NULLHANDLE || !HasHost()) {
            m.msg = WM_QUIT;  // nothing can ever arrive
            if (pqmsg) *pqmsg = m;
            return FALSE;
        }
        // Messages that do not match stay queued in their order for a later call.
        auto it = q.messages.begin();
        while (it != q.messages.end() && !Matches(*it, hwndFilter, msgFilterFirst, msgFilterLast)) ++it;
        if (it != q.messages.end()) {
            m = *it;
            q.messages.erase(it);
            break;
        }
        CurrentHost().waitForInput();
    }
    if (pqmsg) *pqmsg = m;
    if (m.msg != WM_QUIT) return TRUE;
    // The program is about to end normally: its windows may save their state.
    if (q.nestedLoops == 0) SendSaveApplication();
    return FALSE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* pqmsg) {
    if (!pqmsg || pqmsg->hwnd == NULLHANDLE) return MRFROMLONG(0);
    return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindWindow(hwnd);
    if (!w || !w->proc) return MRFROMLONG(0);
    // w is not touched after this call, since the procedure may destroy its own window.
    return w->proc(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // A null window posts to the thread's queue itself, as WinPostQueueMsg does.
    if (hwnd != NULLHANDLE && !FindWindow(hwnd)) return FALSE;
    return Append(hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (hmq == NULLHANDLE || hmq != TheQueue().hmq) return FALSE;
    return Append(NULLHANDLE, msg, mp1, mp2);
}

namespace pm::input {

// WM_QUIT goes behind the messages already waiting. Without a queue nothing happens, as
// WinPostQueueMsg refuses a null handle.
void EndRequested() {
    WinPostQueueMsg(CurrentQueue(), WM_QUIT, MPVOID, MPVOID);
}

}  // namespace pm::input
