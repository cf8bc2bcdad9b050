// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's drag and drop of files (XDND on X11): a QDrag offering the
// files as text/uri-list, run in Qt's own drag loop while the layer's posted
// messages keep being dispatched.
#pragma once

#include <functional>
#include <memory>

#include "pm/host.h"

class QMimeData;

std::unique_ptr<pm::ModalPart> RunFileDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended);

// Whether data dragged over one of our windows is that of a file drag of ours.
bool IsOwnFileDrag(const QMimeData* data);

// Before the application goes: lets the targets of recent drops that have not
// taken their data yet take it, for a short bounded time, then stops serving.
void FinishFileDrags();
