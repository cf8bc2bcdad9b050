// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates 256 (main), 257 (About) and 258 (Auto-Prompt). Positions
// and sizes are dialog units from the parent's lower-left corner; item 0 is
// the dialog itself. No template names an initial focus item.

#include "res/ids.h"
#include "res/tables.h"

using pm::DlgItem;
using pm::kNoColor;

static constexpr USHORT kCodepage = 437;
// Every control of the two stand-alone dialogs.
static constexpr ULONG kCtl = WS_VISIBLE | WS_PARENTCLIP | WS_SYNCPAINT;
static constexpr LONG kWhite = 0xFFFFFF;
static constexpr LONG kBlack = 0x000000;
static constexpr LONG kCyan = 0x00FFFF;
static constexpr LONG kLightGrey = 0xCFCFCF;

// The text control is one unit taller than the borderless dialog, so it covers
// the whole client area; the layout manager keeps it so.
static const DlgItem kMainItems[] = {
    {WC_FRAME, IDD_MAIN, "Parvane ver. 1.01", WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 342, 131,
     FCF_NOBYTEALIGN},
    {WC_MLE, IDC_TEXT, "", WS_VISIBLE | WS_SYNCPAINT | WS_TABSTOP | MLS_HSCROLL | MLS_VSCROLL, 0, 0, 342, 132, 0,
     kNoColor, kWhite},
};

// No title bar and no system menu: OK is the only way out.
static const DlgItem kAboutItems[] = {
    {WC_FRAME, IDD_ABOUT, "About Parvane", WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 0, 0, 225, 187,
     FCF_DLGBORDER | FCF_NOBYTEALIGN | FCF_ICON, kNoColor, kCyan},
    {WC_STATIC, IDC_ABOUT_NAME, "Parvane", kCtl | SS_TEXT | DT_CENTER | DT_VCENTER, 3, 167, 220, 16, 0, kBlack,
     kNoColor, "24.Times New Roman Bold"},
    {WC_STATIC, IDC_ABOUT_VERSION, "ver. 1.01", kCtl | SS_TEXT | DT_CENTER | DT_VCENTER, 3, 161, 220, 7, 0, kNoColor,
     kNoColor, "12.Courier Bold"},
    {WC_BUTTON, IDC_ABOUT_OK, "~OK", kCtl | WS_TABSTOP | BS_PUSHBUTTON, 147, 3, 40, 14},
    // "#1" makes the button show bitmap resource 1.
    {WC_BUTTON, IDC_PICTURE, "#1", kCtl | BS_PUSHBUTTON | BS_BITMAP, 66, 77, 96, 72},
};

// A path of up to 260 characters.
static const ENTRYFDATA kFileNameData = {sizeof(ENTRYFDATA), 260, 0, 0};

static const DlgItem kAutoPromptItems[] = {
    {WC_FRAME, IDD_AUTOPROMPT, "Auto-Prompt", WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER, 0, 0, 188, 88,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_NOBYTEALIGN | FCF_ICON, kNoColor, kLightGrey},
    {WC_ENTRYFIELD, IDC_FILENAME, "", kCtl | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL | ES_LEFT, 21, 53, 147, 12, 0,
     kNoColor, kNoColor, nullptr, &kFileNameData},
    {WC_BUTTON, IDC_TOFILE, "Append to ~File", kCtl | WS_TABSTOP | BS_PUSHBUTTON, 96, 33, 72, 15, 0, kNoColor,
     kLightGrey},
    {WC_BUTTON, IDC_PRINTER, "Send to ~Printer", kCtl | WS_TABSTOP | BS_PUSHBUTTON, 21, 33, 72, 15, 0, kNoColor,
     kLightGrey},
    {WC_BUTTON, IDC_ADDSPACES, "Add spaces at end of text", kCtl | WS_TABSTOP | BS_AUTOCHECKBOX, 30, 22, 123, 10, 0,
     kNoColor, kLightGrey},
    {WC_STATIC, IDC_FILELABEL, "Enter file name ...", kCtl | SS_TEXT | DT_CENTER | DT_VCENTER, 21, 68, 147, 7},
    // No background of its own: the dialog's shows through.
    {WC_BUTTON, IDC_CHECKEXISTS, "Check to see if file exists", kCtl | WS_TABSTOP | BS_AUTOCHECKBOX, 30, 12, 123, 10},
    {WC_STATIC, IDC_GROUPBOX, "", kCtl | SS_GROUPBOX, 9, 7, 171, 77},
};

extern const pm::DlgTemplate kPrvnDialogs[3] = {
    {IDD_MAIN, kCodepage, kMainItems},
    {IDD_ABOUT, kCodepage, kAboutItems},
    {IDD_AUTOPROMPT, kCodepage, kAutoPromptItems},
};
