// SPDX-License-Identifier: GPL-3.0-or-later
// The dragged data for drop targets that ask for it as Qt's XDND source does
// not answer: a GTK 4 target (Nautilus) reads it while the pointer moves over
// it, from a window of its own at CurrentTime, and Qt refuses a request whose
// window is not inside the window the pointer is over. No data there, no drop.
#pragma once

class QMimeData;

// The data that requests for the dragged data at CurrentTime get, until the
// next call; null: Qt answers them itself again. X11 only.
void AnswerDragRequestsWith(const QMimeData* data);
