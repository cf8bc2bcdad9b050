// SPDX-License-Identifier: GPL-3.0-or-later
// The layer counts the screen's own pixels, as the window system does, at any
// scale factor the toolkit is given; Qt counts pixels of the scaled desktop.
// One ratio converts, so the defaults and the stored positions land in the
// same place of the screen at any scale.
#pragma once

#include <QRect>
#include <QSize>

#include "pm/pm.h"

// The primary screen's device pixels per Qt pixel; 1 without a screen.
qreal ScreenPixelsPerQtPixel();

LONG ToLayerPixels(int qtPixels);
int ToQtPixels(LONG layerPixels);
SIZEL ToLayerSize(const QSize& qtSize);

// A window's rectangle in layer pixels (from the parent's lower-left corner)
// as Qt places it: from the parent's top-left corner, its edges converted so
// that neighbours stay neighbours.
QRect ToQtRect(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight);
struct LayerRect {
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const LayerRect&) const = default;
};
// And back.
LayerRect ToLayerRect(const QRect& qt, LONG parentHeight);
