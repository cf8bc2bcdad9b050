// SPDX-License-Identifier: GPL-3.0-or-later
// A window-system session on a fresh simulated desktop, for each test.
#pragma once

#include <gtest/gtest.h>

#include "host/sim/sim_host.h"
#include "pm/pm.h"
#include "pm/resource.h"

class LayerTest : public ::testing::Test {
protected:
    LayerTest() : installed_(sim) {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    ~LayerTest() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        pm::BindResources(nullptr);
    }

    // Runs the message loop until WM_QUIT (the sim posts one when its script ends).
    void RunLoop() {
        QMSG qmsg{};
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    }

    HWND CreateFrame(ULONG flags, USHORT id = 1, ULONG style = 0, HWND owner = HWND_DESKTOP) {
        FRAMECDATA fcd{sizeof(FRAMECDATA), flags, 0, id};
        return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", style, 0, 0, 0, 0, owner, HWND_TOP, id, &fcd, nullptr);
    }

    // A plain child: a static window, which does what WinDefWindowProc does.
    HWND CreateChild(HWND parent, USHORT id, LONG x = 0, LONG y = 0, LONG cx = 0, LONG cy = 0) {
        return WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE, x, y, cx, cy, parent, HWND_BOTTOM, id, nullptr,
                               nullptr);
    }

    SWP PosOf(HWND hwnd) {
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        return swp;
    }

    sim::SimHost sim;

private:
    sim::ScopedHost installed_;

protected:
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};
