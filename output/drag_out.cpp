// Dragging the whole text out as a file: the text is written to TEMP.TXT in
// the window system's drag folder, the program's own, then that file is
// offered to the drag manager as a copyable file. The file stays after the
// drag; the next drag replaces it. A TEMP.TXT of the user's, in the current
// folder or anywhere else, is never touched.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/prvn.h"

CHAR szDragFile[CCHMAXPATH] = "";

static constexpr char szSourceName[] = "TEMP.TXT";

// The drag folder with one '/' at its end. FALSE when there is none or the
// drag file's full name would not fit.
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

// Writes the text to a new file beside the drag file and renames it into
// place, so a TEMP.TXT that is a link (or anything but a regular file) is
// replaced itself and never written through.
static BOOL WriteDragFile(PCSZ pszText)
{
    const std::size_t cbText = std::strlen(pszText);
    std::string temporary;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
        temporary = std::string(szDragFile) + ".part" + std::to_string(attempt);
        file = std::fopen(temporary.c_str(), "wbx");  // never an existing name or link
    }
    if (file == nullptr)
        return FALSE;

    BOOL fWritten = std::fwrite(pszText, 1, cbText, file) == cbText ? TRUE : FALSE;
    if (std::fclose(file) != 0)
        fWritten = FALSE;
    std::error_code error;
    if (fWritten)
        std::filesystem::rename(temporary, szDragFile, error);
    if (!fWritten || error) {
        std::filesystem::remove(temporary, error);
        return FALSE;
    }
    return TRUE;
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
