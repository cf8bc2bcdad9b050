// The printer device on the desktop: a job on the user's default CUPS
// destination.
#pragma once

#include <memory>

#include "pm/host.h"

// A text/plain job created on the default destination, or null when there is
// none, the spooler does not answer within a short time, the destination
// rejects jobs or the job cannot be created.
std::unique_ptr<pm::PrintJob> OpenCupsPrinter();
