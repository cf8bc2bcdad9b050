// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog manager: loading templates, modal loops and dismissal.
#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "pm/classes.h"
#include "pm/focus.h"
#include "pm/frame.h"
#include "pm/host.h"
#include "pm/modal.h"
#include "pm/pres_params.h"
#include "pm/queue.h"
#include "pm/resource_lookup.h"
#include "pm/session.h"
#include "pm/window.h"
#include "pm/window_tree.h"

using namespace pm;

namespace {

// One running WinProcessDlg. The result lives here rather than in the
// dialog's record, because a dialog is often destroyed right after it is
// dismissed, before its loop looks again.
struct ModalLoop {
    HWND dialog = NULLHANDLE;
    std::optional<ULONG> result;
};

std::vector<ModalLoop*>& Loops() {
    static std::vector<ModalLoop*> loops;
    return loops;
}

ModalLoop* InnermostLoopOf(HWND dialog) {
    for (auto it = Loops().rbegin(); it != Loops().rend(); ++it)
        if ((*it)->dialog == dialog) return *it;
    return nullptr;
}

PresParams PresParamsOf(const DlgItem& item) {
    return PresParams{item.foreground, item.background, item.font ? item.font : ""};
}

struct DialogUnits {
    SIZEL charSize;
    LONG x(SHORT units) const { return units * charSize.cx / 4; }
    LONG y(SHORT units) const { return units * charSize.cy / 8; }
};

HWND CreateItem(HWND dialog, const DlgItem& item, const DialogUnits& du) {
    PresParams pres = PresParamsOf(item);
    return WinCreateWindow(dialog, item.windowClass, item.text, item.style, du.x(item.x), du.y(item.y), du.x(item.cx),
                           du.y(item.cy), dialog, HWND_BOTTOM, item.id, const_cast<void*>(item.ctlData), &pres);
}

// The static text that labels an entry field: the nearest one just above it
// (within two lines of dialog units) that shares some of its width.
const DlgItem* LabelAbove(std::span<const DlgItem> items, const DlgItem& field) {
    constexpr SHORT kMostGap = 16;
    const DlgItem* best = nullptr;
    for (const DlgItem& item : items) {
        if (std::string_view(item.windowClass) != WC_STATIC || !(item.style & SS_TEXT) || !item.text || !*item.text)
            continue;
        const int gap = item.y - (field.y + field.cy);
        const bool overlaps = item.x < field.x + field.cx && field.x < item.x + item.cx;
        if (gap < 0 || gap > kMostGap || !overlaps) continue;
        if (!best || item.y < best->y) best = &item;
    }
    return best;
}

// A dialog that has gone away (hidden or destroyed) hands the focus back to
// its owner, as activation returns to the owner's window.
void ReturnFocusToOwner(HWND dialog, HWND owner) {
    const HWND focus = FocusWindow();
    const bool focusLeftWithDialog = focus == NULLHANDLE || IsSelfOrDescendant(focus, dialog);
    if (focusLeftWithDialog && FindWindow(owner) && !(FindWindow(dialog) && WinIsWindowVisible(dialog)))
        WinSetFocus(HWND_DESKTOP, owner);
}

}  // namespace

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams) {
    const DlgTemplate* dlgTemplate = FindDialogTemplate(hmod, idDlg);
    if (!dlgTemplate || dlgTemplate->items.empty() || !SessionRunning()) return NULLHANDLE;
    const DialogUnits du{CurrentHost().dialogCharSize()};

    const DlgItem& item0 = dlgTemplate->items.front();
    FRAMECDATA fcd{sizeof(FRAMECDATA), item0.frameFlags, static_cast<USHORT>(hmod), static_cast<USHORT>(idDlg)};
    PresParams pres = PresParamsOf(item0);
    const HWND dialog =
        WinCreateWindow(hwndParent, WC_FRAME, item0.text, item0.style & ~WS_VISIBLE, du.x(item0.x), du.y(item0.y),
                        du.x(item0.cx), du.y(item0.cy), hwndOwner, HWND_TOP, item0.id, &fcd, &pres);
    if (!dialog) return NULLHANDLE;
    FrameDataOf(dialog)->dialog = true;
    WinSubclassWindow(dialog, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);

    // Each item goes behind the one before, so enumeration gives template order.
    HWND firstTabStop = NULLHANDLE;
    for (const DlgItem& item : dlgTemplate->items.subspan(1)) {
        const HWND hwnd = CreateItem(dialog, item, du);
        if (hwnd && !firstTabStop && (item.style & WS_TABSTOP)) firstTabStop = hwnd;
        if (hwnd && std::string_view(item.windowClass) == WC_ENTRYFIELD)
            if (const DlgItem* label = LabelAbove(dlgTemplate->items.subspan(1), item))
                if (Window* w = FindWindow(hwnd); w && w->peer) w->peer->setLabel(label->text);
    }

    const MRESULT focusSet = WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(firstTabStop), pCreateParams);
    if (!FindWindow(dialog)) return NULLHANDLE;
    // Dismissed while it initialised: it stays hidden and takes no focus.
    if (FrameDataOf(dialog)->dismissedEarly) return dialog;
    if (!LONGFROMMR(focusSet) && FindWindow(firstTabStop)) WinSetFocus(HWND_DESKTOP, firstTabStop);
    if (item0.style & WS_VISIBLE) WinShowWindow(dialog, TRUE);
    return dialog;
}

namespace pm {

HWND InnermostModalDialog() {
    return Loops().empty() ? NULLHANDLE : Loops().back()->dialog;
}

}  // namespace pm

ULONG WinProcessDlg(HWND hwndDlg) {
    if (!FindWindow(hwndDlg)) return DID_ERROR;
    if (FrameData* data = FrameDataOf(hwndDlg); data && data->dismissedEarly) {
        const ULONG result = *data->dismissedEarly;
        data->dismissedEarly.reset();
        return result;
    }

    ModalLoop loop{hwndDlg, std::nullopt};
    Loops().push_back(&loop);
    const HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
    {
        OwnerDisabled disabled(owner, hwndDlg);
        WinShowWindow(hwndDlg, TRUE);
        // It comes up in front with the keyboard, also while another program is in use.
        if (IsSelfOrDescendant(FocusWindow(), hwndDlg)) ActivateFrame(hwndDlg, true);
        RunNestedLoop([&] { return loop.result || !FindWindow(hwndDlg); });
    }
    Loops().erase(std::find(Loops().begin(), Loops().end(), &loop));
    ReturnFocusToOwner(hwndDlg, owner);
    return loop.result.value_or(DID_ERROR);
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    if (!FindWindow(hwndDlg)) return FALSE;
    ModalLoop* loop = InnermostLoopOf(hwndDlg);
    FrameData* data = FrameDataOf(hwndDlg);
    if (!loop && !data) return FALSE;
    // The result is kept before the dialog hears that it is hidden, as it may
    // destroy itself then.
    if (loop)
        loop->result = usResult;
    else
        data->dismissedEarly = usResult;
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_COMMAND: WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1)); return MRFROMLONG(0);
    case WM_CLOSE: WinDismissDlg(hwndDlg, DID_CANCEL); return MRFROMLONG(0);
    default: return FrameWindowProc(hwndDlg, msg, mp1, mp2);
    }
}

namespace pm::input {

void DialogKey(HWND focus, USHORT command) {
    if (const HWND dialog = DialogContaining(focus))
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

}  // namespace pm::input
