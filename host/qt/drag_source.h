// The desktop's drag and drop of files (XDND on X11): a QDrag offering the
// files as text/uri-list, run in Qt's own drag loop while the layer's posted
// messages keep being dispatched.
#pragma once

#include <functional>
#include <memory>

#include "pm/host.h"

std::unique_ptr<pm::ModalPart> RunFileDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended);

// Before the application goes: lets the targets of recent drops that have not
// taken their data yet take it, for a short bounded time, then stops serving.
void FinishFileDrags();
