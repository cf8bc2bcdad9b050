// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/dialogs/first_save_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace {

// Made at its first use rather than before main().
std::string& OwnFolder() {
    static std::string folder;
    return folder;
}
// Never set back to false: after one choice, the asked folder stands for the rest of the process.
bool g_fileChosen = false;

// Compares the file system's identity, not the spelling, so a symbolic link to the folder matches.
// An error counts as different.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// The documents folder of xdg-user-dirs, else the home folder.
std::string DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    return QFile::encodeName(folder).toStdString();
}

}  // namespace

void NoteOwnFolder(const std::string& folder) {
    OwnFolder() = folder;
}

std::string FileDialogFolder(const std::string& asked) {
    // The documents folder replaces only the noted own folder, and only before the first choice;
    // otherwise the request is returned unchanged.
    if (OwnFolder().empty() || g_fileChosen || !SameFolder(asked, OwnFolder())) return asked;
    return DocumentsFolder();
}

void NoteFileChosen() {
    g_fileChosen = true;
}
