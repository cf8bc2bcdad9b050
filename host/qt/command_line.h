// SPDX-License-Identifier: GPL-3.0-or-later
// The process's options, read before the program runs: --help, --version
// and --send NAME are answered here; --own-folder moves the process into
// Parvane's own folder. Anything else is said to be ignored and harms nothing.
// No toolkit type here, so the process's main() can call it.
#pragma once

#include <optional>

#include "pm/resource.h"

// The exit status when the command line was answered; nothing when the
// program is to run.
std::optional<int> HandleCommandLine(int argc, char** argv, const pm::MessageInterface& interface);
