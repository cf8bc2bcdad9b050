// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/dialogs/fit_to_screen.h"

#include <QScreen>
#include <QWidget>

void FitOnScreen(QWidget* window, const QWidget* framed) {
    const QScreen* screen = framed ? framed->screen() : window->screen();
    if (!screen) return;
    QSize room = screen->availableGeometry().size();
    if (framed) room -= framed->frameGeometry().size() - framed->size();
    // The lower bound is applied last, so it wins: in a room of 800x400, a 520x420 window becomes
    // 520x400 unless its minimum hint is taller.
    window->resize(window->size().boundedTo(room).expandedTo(window->minimumSizeHint()));
}
