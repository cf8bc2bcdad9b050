// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a modal component of the host (a message box, the file dialog) while
// its own native loop runs: the layer's posted messages keep being dispatched
// inside it, as they would be in a nested loop of the layer.
//
//     HostModalScope modal;
//     box.exec();
#pragma once

class HostModalScope {
public:
    HostModalScope();
    ~HostModalScope();
    HostModalScope(const HostModalScope&) = delete;
    HostModalScope& operator=(const HostModalScope&) = delete;
};

// Whether a host-modal component is running now.
bool HostModalRunning();
