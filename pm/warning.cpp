// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/warning.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace pm {

void Warn(std::string_view message) {
    // One write, so that lines of two processes sharing the terminal do not mix.
    const std::string line = std::string(program_invocation_short_name) + ": " + std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace pm
