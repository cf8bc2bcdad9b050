#include "host/qt/message_interface.h"

namespace {

// 2002 has no meaning; 2004 to 2006 exist only for other programs.
constexpr InterfaceMessage kMessages[] = {
    {"focus-paste", "FocusPaste", 2001, "focus the text and paste the clipboard into it"},
    {"save-to-file", "SaveToFile", 2003, "open the Save to file dialog"},
    {"clear-selection", "ClearSelection", 2004, "delete the selected text"},
    {"make-writable", "MakeWritable", 2005, "make the text writable (the Read Only switch stays)"},
    {"select-copy", "SelectCopy", 2006, "select the whole text and copy it to the clipboard"},
    {"clear-all", "ClearAll", 2007, "delete the whole text (the clipboard stays)"},
    {"auto-prompt", "AutoPrompt", 2008, "open the Auto-Prompt dialog (in Auto Prompt Mode)"},
};

}  // namespace

std::span<const InterfaceMessage> InterfaceMessages() {
    return kMessages;
}

const InterfaceMessage* FindInterfaceMessage(std::string_view name) {
    for (const InterfaceMessage& m : kMessages)
        if (m.name == name) return &m;
    return nullptr;
}
