// SPDX-License-Identifier: GPL-3.0-or-later
// The real desktop: a pm::Host on Qt Widgets. This header names no Qt type, so
// the process's main() can pick the host without seeing the toolkit.
#pragma once

#include <memory>

#include "pm/host.h"
#include "pm/resource.h"

// argc, argv and facts must outlive the host (the toolkit keeps argc and argv).
std::unique_ptr<pm::Host> CreateQtHost(int& argc, char** argv, const pm::ProgramFacts& facts);
