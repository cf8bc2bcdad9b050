// SPDX-License-Identifier: GPL-3.0-or-later
// A window's presentation parameters on its widget: the layer's colours in the
// palette roles the widget paints with, and its font. What the layer leaves
// unset stays the widget's own.
#pragma once

#include <QPalette>

#include "pm/host.h"

class QWidget;

struct ColorRoles {
    QPalette::ColorRole foreground;
    QPalette::ColorRole background;
    // A widget that paints no panel of its own (a label, a check box) shows a
    // background colour only when it fills its background.
    bool fillsBackground;
    // A background is the ground of everything drawn on it (a check box's
    // inside, an entry field, a button's face), unless it is only a panel's.
    bool isGround = true;
};

// Both edits paint their panel in Base and their text in Text.
inline constexpr ColorRoles kEditColorRoles{
    .foreground = QPalette::Text, .background = QPalette::Base, .fillsBackground = false, .isGround = false};

// The colours alone, for a frame, whose font is its controls' business.
void ApplyPresentationColors(QWidget& widget, const pm::PeerSpec& peerSpec, const ColorRoles& roles);
void ApplyPresentation(QWidget& widget, const pm::PeerSpec& peerSpec, const ColorRoles& roles);
