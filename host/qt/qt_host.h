// The real desktop: a pm::Host on Qt Widgets. This header names no Qt type, so
// the process's main() can pick the host without seeing the toolkit.
#pragma once

#include <memory>

#include "pm/host.h"
#include "pm/resource.h"

// argc and argv must outlive the host (the toolkit keeps them); the host
// offers the program's message interface to other programs.
std::unique_ptr<pm::Host> CreateQtHost(int& argc, char** argv, const pm::MessageInterface& interface);
