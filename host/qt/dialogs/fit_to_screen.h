// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows that must fit on a small screen at a large scale factor.

class QWidget;

// Shrinks the window, if need be, to the screen's free area less the frame
// the window manager puts around `framed` (a window of ours already shown,
// whose frame the new one will match; may be null), never below the
// window's smallest useful size. Otherwise its edges, buttons and scroll
// bars could lie beyond the screen's edge.
void FitOnScreen(QWidget* window, const QWidget* framed);
