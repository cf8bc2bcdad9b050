// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/input_sink.h"

#include "pm/host.h"

// Hands each report straight to its counterpart in pm::input, with the arguments unchanged.
// Nothing is queued or stored here, so the layer runs inside the caller's own call; a peer that
// must first leave its widget's event handler has to defer the report itself.
void LayerInput::framePlaced(HWND frame, LONG x, LONG y, LONG cx, LONG cy) {
    pm::input::FramePlaced(frame, x, y, cx, cy);
}

void LayerInput::frameStateChanged(HWND frame, ULONG state) {
    pm::input::FrameStateChanged(frame, state);
}

void LayerInput::closeRequested(HWND frame) {
    pm::input::CloseRequested(frame);
}

void LayerInput::menuOpened(HWND menu, USHORT itemId) {
    pm::input::MenuOpened(menu, itemId);
}

void LayerInput::menuItemChosen(HWND menu, USHORT itemId) {
    pm::input::MenuItemChosen(menu, itemId);
}

void LayerInput::buttonClicked(HWND button) {
    pm::input::ButtonClicked(button);
}

void LayerInput::editCommand(HWND edit, ULONG msg) {
    pm::input::EditCommand(edit, msg);
}

void LayerInput::dialogKey(HWND focus, USHORT command) {
    pm::input::DialogKey(focus, command);
}

// FramePeer sends menuItemId 0 when F1 is pressed outside a menu.
void LayerInput::helpKey(HWND focus, USHORT menuItemId) {
    pm::input::HelpKey(focus, menuItemId);
}

void LayerInput::dragGesture(HWND hwnd) {
    pm::input::DragGesture(hwnd);
}
