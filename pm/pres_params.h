// SPDX-License-Identifier: GPL-3.0-or-later
// Presentation parameters as the dialog manager passes them to WinCreateWindow
// (pPresParams points to one of these).
#pragma once

#include <string>

#include "pm/resource.h"

namespace pm {

struct PresParams {
    LONG foreground = kNoColor;
    LONG background = kNoColor;
    std::string font;
};

}  // namespace pm
