// SPDX-License-Identifier: GPL-3.0-or-later
// A clipboard viewer for tests: records every WM_DRAWCLIPBOARD with what the
// clipboard and the host held at that moment, and whether the test was still
// inside the call it marked.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/sim/sim_host.h"
#include "pm/pm.h"

struct ViewerCall {
    std::optional<std::string> text;  // CF_TEXT as the viewer read it
    std::size_t publishedSoFar = 0;   // host publications before the notice
    bool insideMarkedCall = false;
};

class ClipboardViewerRecorder {
public:
    explicit ClipboardViewerRecorder(sim::SimHost& sim) : sim_(sim) {
        hwnd = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "viewer", 0, 0, 0, 10, 10, HWND_DESKTOP, HWND_TOP, 900, nullptr,
                               nullptr);
        WinSetWindowPtr(hwnd, QWL_USER, this);
        previous_ = WinSubclassWindow(hwnd, Proc);
    }

    ~ClipboardViewerRecorder() { WinDestroyWindow(hwnd); }
    ClipboardViewerRecorder(const ClipboardViewerRecorder&) = delete;
    ClipboardViewerRecorder& operator=(const ClipboardViewerRecorder&) = delete;

    bool registerAsViewer() { return WinSetClipbrdViewer(WinQueryAnchorBlock(hwnd), hwnd) != FALSE; }

    // Runs call with insideMarkedCall set for any notice that arrives meanwhile.
    template <typename Call>
    auto marked(Call call) {
        inside_ = true;
        auto result = call();
        inside_ = false;
        return result;
    }

    HWND hwnd = NULLHANDLE;
    std::vector<ViewerCall> calls;
    std::function<void()> onNotice;  // what the viewer does after recording, like a real viewer

private:
    static MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        auto* self = static_cast<ClipboardViewerRecorder*>(WinQueryWindowPtr(hwnd, QWL_USER));
        if (msg != WM_DRAWCLIPBOARD || !self) return self ? self->previous_(hwnd, msg, mp1, mp2) : MRFROMLONG(0);
        self->record();
        if (self->onNotice) self->onNotice();
        return MRFROMLONG(0);
    }

    void record() {
        const HAB hab = WinQueryAnchorBlock(hwnd);
        ViewerCall call;
        WinOpenClipbrd(hab);
        if (const LHANDLE data = WinQueryClipbrdData(hab, CF_TEXT)) call.text = reinterpret_cast<const char*>(data);
        WinCloseClipbrd(hab);
        call.publishedSoFar = sim_.published.size();
        call.insideMarkedCall = inside_;
        calls.push_back(call);
    }

    sim::SimHost& sim_;
    PFNWP previous_ = nullptr;
    bool inside_ = false;
};
