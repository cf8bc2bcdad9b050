// SPDX-License-Identifier: GPL-3.0-or-later
// WinFileDlg: the standard file dialog, shown by the host and run modally.
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "pm/host.h"
#include "pm/modal.h"
#include "pm/session.h"
#include "pm/window.h"
#include "pm/window_tree.h"

using namespace pm;

namespace {

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("/") : folder.string();
}

}  // namespace

// A modal dialog has no window left when it returns: the answer is the owner
// (or the desktop), as a non-null sign that the dialog was shown.
HWND WinFileDlg(HWND, HWND hwndOwner, FILEDLG* pfild) {
    if (!pfild || !SessionRunning()) return NULLHANDLE;
    pfild->lReturn = DID_CANCEL;
    pfild->lSRC = 0;

    FileDialogSpec dialog;
    dialog.owner = hwndOwner;
    dialog.ownerFrame = FindWindow(hwndOwner) ? TopLevelOf(hwndOwner) : NULLHANDLE;
    dialog.title = pfild->pszTitle ? pfild->pszTitle : "";
    dialog.folder = CurrentFolder();
    dialog.fileName.assign(pfild->szFullFile, strnlen(pfild->szFullFile, sizeof pfild->szFullFile));
    dialog.saveAs = (pfild->fl & FDS_SAVEAS_DIALOG) != 0;

    bool shown = false;
    const std::optional<std::optional<std::string>> answer = RunHostModal<std::optional<std::string>>(
        hwndOwner, [&](std::function<void(std::optional<std::string>)> chosen) {
            auto part = CurrentHost().showFileDialog(dialog, std::move(chosen));
            shown = part != nullptr;
            return part;
        });
    if (!shown && !answer) {
        pfild->lReturn = 0;
        pfild->lSRC = ERROR_OPEN_FAILED;
        return NULLHANDLE;
    }
    const std::optional<std::string> chosen = answer.value_or(std::nullopt);
    // A name that does not fit is never handed back cut: it would name another
    // file. The dialog has closed as after a choice, so the alarm tells the
    // user that nothing came of it.
    if (chosen && !chosen->empty() && chosen->size() < sizeof pfild->szFullFile) {
        std::memcpy(pfild->szFullFile, chosen->c_str(), chosen->size() + 1);
        pfild->lReturn = DID_OK;
    } else if (chosen) {
        pfild->lSRC = ERROR_FILENAME_EXCED_RANGE;
        WinAlarm(HWND_DESKTOP, WA_ERROR);
    }
    return hwndOwner != NULLHANDLE ? hwndOwner : HWND_DESKTOP;
}
