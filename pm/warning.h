// SPDX-License-Identifier: GPL-3.0-or-later
// Problems the user should hear of that no caller reports: one line on
// stderr, "PROGRAM: message".
#pragma once

#include <string_view>

namespace pm {

void Warn(std::string_view message);

}  // namespace pm
