// SPDX-License-Identifier: GPL-3.0-or-later
// The printer device on the desktop: a job on the user's default CUPS
// destination.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pm/host.h"

// A text/plain job created on the default destination, or null when there is
// none, the spooler does not answer within a short time, the destination
// rejects jobs or the job cannot be created.
std::unique_ptr<pm::PrintJob> OpenCupsPrinter();

// What a queue does with a text document, as its driver (PPD) says.
struct TextHandling {
    // The bytes reach the printer as sent: a queue without a driver, or one
    // whose text filter only passes them on. Every other queue lays the text
    // out on pages and ends the last page itself.
    bool passesBytes = false;
    // For the line printer filter (texttotext): the printer's character set,
    // which it converts the text into.
    std::optional<std::string> printerEncoding;
};

TextHandling TextHandlingOfDriver(std::string_view driver);
