// SPDX-License-Identifier: GPL-3.0-or-later
// Where the file dialog opens. A start from the desktop's menu runs in
// Parvane's own folder, which holds its settings and drag file: no place to
// offer for the user's files. Until a file is chosen there, the dialog opens
// in the user's documents folder instead; afterwards in the folder the
// program asks for (the folder of the last save).
#pragma once

#include <string>

// Called once the process runs in its own folder.
void NoteOwnFolder(const std::string& folder);

// The folder the dialog opens in, for the folder the program asked for.
std::string FileDialogFolder(const std::string& asked);

// A file was chosen in a file dialog.
void NoteFileChosen();
