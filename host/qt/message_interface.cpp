/*
 * Keeps the table of messages and answers the lookups from it, so a new entry reaches all of them.
 * What is returned points into static storage and stays valid while the program runs.
 */
#include "host/qt/message_interface.h"

#include <vector>

namespace {

// 2002 has no meaning; 2004 to 2006 exist only for other programs. A copy
// sets off a capture, which in Auto Prompt Mode opens the Auto-Prompt dialog.
constexpr InterfaceMessage kMessages[] = {
    {"focus-paste", "FocusPaste", 2001, "focus the text and paste the clipboard into it", false},
    {"save-to-file", "SaveToFile", 2003, "open the Save to file dialog", true},
    {"clear-selection", "ClearSelection", 2004, "delete the selected text", false},
    {"make-writable", "MakeWritable", 2005, "make the text writable (the Read Only switch stays)", false},
    {"select-copy", "SelectCopy", 2006, "select the whole text and copy it to the clipboard", true},
    {"clear-all", "ClearAll", 2007, "delete the whole text (the clipboard stays)", false},
    {"auto-prompt", "AutoPrompt", 2008, "open the Auto-Prompt dialog (in Auto Prompt Mode)", true},
};

}  // namespace

std::span<const InterfaceMessage> InterfaceMessages() {
    return kMessages;
}

// The match is exact and on the command-line name, not the bus method: "save-to-file" finds 2003,
// while "SaveToFile" gives null.
const InterfaceMessage* FindInterfaceMessage(std::string_view name) {
    for (const InterfaceMessage& m : kMessages)
        if (m.name == name) return &m;
    return nullptr;
}

// Collected at the first call and kept, because the span needs storage that outlives the call. The
// table gives 2003, 2006 and 2008.
std::span<const ULONG> DialogOpeningMessages() {
    static const std::vector<ULONG> numbers = [] {
        std::vector<ULONG> opening;
        for (const InterfaceMessage& m : kMessages)
            if (m.opensDialog) opening.push_back(m.msg);
        return opening;
    }();
    return numbers;
}
