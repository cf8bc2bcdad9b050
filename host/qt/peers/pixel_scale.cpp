// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/pixel_scale.h"

#include <QGuiApplication>
#include <QScreen>

// Converts between the layer's pixels, y counted up from the parent's bottom, and Qt's, y counted
// down, by the primary screen's ratio.
qreal ScreenPixelsPerQtPixel() {
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 1.0;
}

LONG ToLayerPixels(int qtPixels) {
    return qRound(qtPixels * ScreenPixelsPerQtPixel());
}

int ToQtPixels(LONG layerPixels) {
    return qRound(layerPixels / ScreenPixelsPerQtPixel());
}

SIZEL ToLayerSize(const QSize& qtSize) {
    return SIZEL{ToLayerPixels(qtSize.width()), ToLayerPixels(qtSize.height())};
}

// Edges are rounded, not sizes, so neighbours still meet: at ratio 1.5, x 1 and cx 2 give edges 1
// and 2.
QRect ToQtRect(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) {
    const int left = ToQtPixels(x);
    const int top = ToQtPixels(parentHeight - (y + cy));
    return QRect(left, top, ToQtPixels(x + cx) - left, ToQtPixels(parentHeight - y) - top);
}

// At ratio 1 and parent height 100, y 70 with height 20 becomes 10.
LayerRect ToLayerRect(const QRect& qt, LONG parentHeight) {
    const LONG left = ToLayerPixels(qt.x());
    const LONG top = ToLayerPixels(qt.y());
    const LONG bottom = ToLayerPixels(qt.y() + qt.height());
    return LayerRect{left, parentHeight - bottom, ToLayerPixels(qt.x() + qt.width()) - left, bottom - top};
}
