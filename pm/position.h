// Window positions and the minimised and maximised states.
#pragma once

#include "pm/pm.h"

namespace pm {

struct Geometry {
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const Geometry&) const = default;
};

Geometry GeometryOf(HWND hwnd);

}  // namespace pm
