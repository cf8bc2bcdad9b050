// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the whole text out as a file: the text is written to TEMP.TXT in
// a folder the window system gives each drag, the program's own, then that
// file is offered to the drag manager as a copyable file. The file stays
// after the drag, and no later drag rewrites it: a target that reads late,
// or an editor that opened it, keeps the text that was dragged. A TEMP.TXT
// of the user's, in the current folder or anywhere else, is never touched.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/prvn.h"

CHAR szDragFile[CCHMAXPATH] = "";

static constexpr char szSourceName[] = "TEMP.TXT";

// This drag's folder with one '/' at its end. FALSE when there is none or
// the drag file's full name would not fit.
static BOOL QueryContainerName(PSZ pszContainer)
{
    CHAR szFolder[CCHMAXPATH] = "";
    ULONG cbFolder = sizeof szFolder;
    if (DrgQueryDragDir(szFolder, &cbFolder) != NO_ERROR || szFolder[0] == '\0')
        return FALSE;
    std::string folder = szFolder;
    if (folder.back() != '/')
        folder += '/';
    if (folder.size() + sizeof szSourceName > CCHMAXPATH)
        return FALSE;
    std::strcpy(pszContainer, folder.c_str());
    return TRUE;
}

// The drag's folder is new, so the file is too: "x" makes sure, and never
// writes through a link. A file only partly written is not left behind.
static BOOL WriteDragFile(PCSZ pszText)
{
    const std::size_t cbText = std::strlen(pszText);
    std::FILE* file = std::fopen(szDragFile, "wbx");
    if (file == nullptr)
        return FALSE;

    BOOL fWritten = std::fwrite(pszText, 1, cbText, file) == cbText ? TRUE : FALSE;
    if (std::fclose(file) != 0)
        fWritten = FALSE;
    if (!fWritten) {
        std::error_code error;
        std::filesystem::remove(szDragFile, error);
    }
    return fWritten;
}

static void ReleaseDrag(PDRAGINFO pdinfo, const DRAGITEM& item, HPOINTER hptrDrag)
{
    DrgDeleteStrHandle(item.hstrType);
    DrgDeleteStrHandle(item.hstrRMF);
    DrgDeleteStrHandle(item.hstrContainerName);
    DrgDeleteStrHandle(item.hstrSourceName);
    DrgFreeDraginfo(pdinfo);
    WinDestroyPointer(hptrDrag);
}

// WM_BEGINDRAG in the text control
void BeginDragOut(HWND hwndText)
{
    HPOINTER hptrDrag = WinLoadPointer(HWND_DESKTOP, 0, IDP_DRAG);

    CHAR szContainer[CCHMAXPATH] = "";
    if (!QueryContainerName(szContainer)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        WinDestroyPointer(hptrDrag);
        return;
    }
    std::strcpy(szDragFile, szContainer);
    std::strcat(szDragFile, szSourceName);

    HWND hwndDlg = WinQueryWindow(hwndText, QW_PARENT);
    WinQueryDlgItemText(hwndDlg, IDC_TEXT, sizeof szTextBuffer, szTextBuffer);

    // A drag of a file that was not written would deliver nothing, or an
    // earlier drag's text: no drag then.
    if (!WriteDragFile(szTextBuffer)) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        WinDestroyPointer(hptrDrag);
        return;
    }

    PDRAGINFO pdinfo = DrgAllocDraginfo(1);
    if (pdinfo == nullptr) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        WinDestroyPointer(hptrDrag);
        return;
    }
    pdinfo->hwndSource = hwndText;

    DRAGITEM item = {};
    item.hwndItem = hwndText;
    item.ulItemID = 100;
    item.hstrType = DrgAddStrHandle("Plain Text");
    item.hstrRMF = DrgAddStrHandle("(DRM_OS2FILE)x(DRF_TEXT,DRF_UNKNOWN)");
    item.hstrContainerName = DrgAddStrHandle(szContainer);
    item.hstrSourceName = DrgAddStrHandle(szSourceName);
    item.hstrTargetName = 0;
    item.cxOffset = 0;
    item.cyOffset = 0;
    item.fsControl = DC_REMOVEABLEMEDIA;
    item.fsSupportedOps = DO_COPYABLE;
    if (!DrgSetDragitem(pdinfo, &item, sizeof item, 0))
        WinAlarm(HWND_DESKTOP, WA_ERROR);

    DRAGIMAGE image = {};
    image.cb = sizeof image;
    image.cptl = 0;
    image.hImage = hptrDrag;
    image.sizlStretch = SIZEL{0, 0};
    image.fl = DRG_ICON;
    image.cxOffset = 0;
    image.cyOffset = 0;

    DrgDrag(hwndText, pdinfo, &image, 1, VK_ENDDRAG, nullptr);
    ReleaseDrag(pdinfo, item, hptrDrag);
}
