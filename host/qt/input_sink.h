// SPDX-License-Identifier: GPL-3.0-or-later
// Where the peers report the user's input. The host forwards it to pm::input;
// tests record it instead.
#pragma once

#include "pm/pm.h"

class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void framePlaced(HWND frame, LONG x, LONG y, LONG cx, LONG cy) = 0;
    virtual void frameStateChanged(HWND frame, ULONG state) = 0;
    virtual void closeRequested(HWND frame) = 0;
    virtual void menuOpened(HWND menu, USHORT itemId) = 0;
    virtual void menuItemChosen(HWND menu, USHORT itemId) = 0;
    virtual void buttonClicked(HWND button) = 0;
    virtual void editCommand(HWND edit, ULONG msg) = 0;
    virtual void dialogKey(HWND focus, USHORT command) = 0;
    virtual void helpKey(HWND focus, USHORT menuItemId) = 0;
    virtual void dragGesture(HWND hwnd) = 0;
};

// The sink of the running program: every report goes to the layer.
class LayerInput final : public InputSink {
public:
    void framePlaced(HWND frame, LONG x, LONG y, LONG cx, LONG cy) override;
    void frameStateChanged(HWND frame, ULONG state) override;
    void closeRequested(HWND frame) override;
    void menuOpened(HWND menu, USHORT itemId) override;
    void menuItemChosen(HWND menu, USHORT itemId) override;
    void buttonClicked(HWND button) override;
    void editCommand(HWND edit, ULONG msg) override;
    void dialogKey(HWND focus, USHORT command) override;
    void helpKey(HWND focus, USHORT menuItemId) override;
    void dragGesture(HWND hwnd) override;
};
