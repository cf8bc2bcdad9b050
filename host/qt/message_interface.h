// The main window's message interface as other programs reach it on the
// session bus: one method per message, each posting its message with both
// parameters 0. Names only; the bus object and the --send client use them.
// A message that may open a dialog is refused as busy while one is open or
// on its way (pm::input::PostedToMainWindowUnlessBusy).
#pragma once

#include <span>
#include <string_view>

#include "pm/pm.h"

struct InterfaceMessage {
    std::string_view name;    // on the command line: parvane --send NAME
    std::string_view method;  // on the bus
    ULONG msg;                // posted to the main window
    std::string_view what;    // for --help
    // It may open a dialog: the Save to file dialog, or the Auto-Prompt
    // dialog (also of the capture a copy sets off, in Auto Prompt Mode).
    bool opensDialog;
};

inline constexpr std::string_view kBusName = "org.parvane.Parvane";
inline constexpr std::string_view kObjectPath = "/org/parvane/Parvane";
inline constexpr std::string_view kInterfaceName = "org.parvane.Parvane";
// A second Parvane takes the name with "_PID" appended.
inline constexpr std::string_view kBusNamePidSeparator = "_";
// The error a call gets that would open a dialog while one is open.
inline constexpr std::string_view kBusyError = "org.parvane.Parvane.Error.Busy";

std::span<const InterfaceMessage> InterfaceMessages();
const InterfaceMessage* FindInterfaceMessage(std::string_view name);
// The numbers of the messages that may open a dialog.
std::span<const ULONG> DialogOpeningMessages();

// The id of the control whose text the bus object's Text property reads.
inline constexpr USHORT kInterfaceTextControl = 1000;
