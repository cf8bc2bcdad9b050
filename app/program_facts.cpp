// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_facts.h"

#include "app/prvn.h"

namespace {

// A copy sets off a capture, which in Auto Prompt Mode opens the Auto-Prompt
// dialog; so SelectCopy may open a dialog too.
constexpr pm::InterfaceMessage kMessages[] = {
    {"focus-paste", "FocusPaste", UM_FOCUSPASTE, "focus the text and paste the clipboard into it", false},
    {"save-to-file", "SaveToFile", UM_SAVEFILE, "open the Save to file dialog", true},
    {"clear-selection", "ClearSelection", UM_CLEARTEXT, "delete the selected text", false},
    {"make-writable", "MakeWritable", UM_SETWRITABLE, "make the text writable (the Read Only switch stays)", false},
    {"select-copy", "SelectCopy", UM_SELECTCOPY, "select the whole text and copy it to the clipboard", true},
    {"clear-all", "ClearAll", UM_CLEARALL, "delete the whole text (the clipboard stays)", false},
    {"auto-prompt", "AutoPrompt", UM_AUTOPROMPT, "open the Auto-Prompt dialog (in Auto Prompt Mode)", true},
};

}  // namespace

const pm::ProgramFacts kPrvnFacts = {{kMessages, IDC_TEXT}, TEXT_LIMIT};
