// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window's message interface (the program's table, handed
// down by main()) is found on the session bus, and lookups in the table for
// the bus object and the --send client.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "pm/resource.h"

inline constexpr std::string_view kBusName = "org.parvane.Parvane";
inline constexpr std::string_view kObjectPath = "/org/parvane/Parvane";
inline constexpr std::string_view kInterfaceName = "org.parvane.Parvane";
// A second Parvane takes the name with "_PID" appended.
inline constexpr std::string_view kBusNamePidSeparator = "_";
// The error a call gets that would open a dialog while one is open.
inline constexpr std::string_view kBusyError = "org.parvane.Parvane.Error.Busy";

const pm::InterfaceMessage* FindInterfaceMessage(const pm::MessageInterface& interface, std::string_view name);
const pm::InterfaceMessage* FindInterfaceMethod(const pm::MessageInterface& interface, std::string_view method);
// The numbers of the messages that may open a dialog.
std::vector<ULONG> DialogOpeningMessages(const pm::MessageInterface& interface);
