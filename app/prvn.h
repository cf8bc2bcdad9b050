// SPDX-License-Identifier: GPL-3.0-or-later
// What the parts of the program share: private messages, the main dialog's
// creation record, the settings record, the process-wide switches and buffers,
// and the procedures one part calls in another.
#pragma once

#include <bit>
#include <cstddef>

#include "pm/pm.h"
#include "res/ids.h"

// ------------------------------------------------------------ texts

inline constexpr char szPrvnTitle[] = "Parvane ver. 1.01";

// ------------------------------------------------------------ private messages
// Plain numbers below WM_USER, not offsets from it. 2002 has no meaning.

inline constexpr ULONG UM_FOCUSPASTE = 2001;
inline constexpr ULONG UM_SAVEFILE = 2003;
inline constexpr ULONG UM_CLEARTEXT = 2004;
inline constexpr ULONG UM_SETWRITABLE = 2005;
inline constexpr ULONG UM_SELECTCOPY = 2006;
inline constexpr ULONG UM_CLEARALL = 2007;
inline constexpr ULONG UM_AUTOPROMPT = 2008;

// ------------------------------------------------------------ sizes

inline constexpr ULONG TEXT_LIMIT = 64000;  // characters in the text control
inline constexpr ULONG CCHMAXPATH = 260;
// A copy of the whole text at the limit, then LF, FF and the terminating zero.
inline constexpr ULONG TEXT_BUFFER_SIZE = TEXT_LIMIT + 3;

// ------------------------------------------------------------ layout

// A dialog's captured layout: an array of SWP. Entry 0 holds the dialog's size
// at capture, entries 1..n one child each, and the entry after the last child
// has a null hwnd.
using LayoutTable = SWP;

// The main dialog's creation record. The layout manager owns it once the
// dialog is initialised and frees it (and the table) with std::free, so it is
// taken with std::calloc. Its first field must stay the table pointer.
struct WindowData {
    LayoutTable* pLayoutTable;
    HWND hwndHelp;
};

// ------------------------------------------------------------ settings record

// The stored form of the settings: twelve 32-bit little-endian integers,
// written and read byte for byte under "PRVN" / "WINPOS".
struct WinPosRecord {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
    ULONG fReadOnly;
    ULONG fWordWrap;
    ULONG fAppend;
    ULONG fAutoPrompt;
    ULONG fMinimizeOnStartup;
    ULONG fAddSpacesAtEnd;
    ULONG fAddSpacesToAppend;
    ULONG fCheckFileExists;
};
static_assert(std::endian::native == std::endian::little, "the record is stored in the machine's byte order");
static_assert(sizeof(WinPosRecord) == 48);
static_assert(offsetof(WinPosRecord, x) == 0);
static_assert(offsetof(WinPosRecord, y) == 4);
static_assert(offsetof(WinPosRecord, cx) == 8);
static_assert(offsetof(WinPosRecord, cy) == 12);
static_assert(offsetof(WinPosRecord, fReadOnly) == 16);
static_assert(offsetof(WinPosRecord, fWordWrap) == 20);
static_assert(offsetof(WinPosRecord, fAppend) == 24);
static_assert(offsetof(WinPosRecord, fAutoPrompt) == 28);
static_assert(offsetof(WinPosRecord, fMinimizeOnStartup) == 32);
static_assert(offsetof(WinPosRecord, fAddSpacesAtEnd) == 36);
static_assert(offsetof(WinPosRecord, fAddSpacesToAppend) == 40);
static_assert(offsetof(WinPosRecord, fCheckFileExists) == 44);

// ------------------------------------------------------------ process-wide state

// app/entry.cpp
extern WindowData* pWindowData;

// app/main_dialog.cpp
extern ULONG ulBootDrive;

// main_window/commands.cpp
extern BOOL fAppendActive;
extern BOOL fAutoPromptActive;
extern BOOL fSeparatorActive;

// main_window/settings.cpp
extern WinPosRecord WinPos;
extern HINI hiniSettings;
extern ULONG cbWinPos;

// capture/text_subclass.cpp
extern BOOL fFirstPaste;

// capture/auto_prompt.cpp. ulPromptAction: what the Auto-Prompt dialog chose.
inline constexpr ULONG PROMPT_PRINT = 1;
inline constexpr ULONG PROMPT_APPEND = 2;
extern BOOL fSkipPrompt;
extern BOOL fPromptCancelled;
extern ULONG ulPromptAction;
extern CHAR szPromptFile[CCHMAXPATH];

// output/print.cpp, output/save_file.cpp, output/drag_out.cpp
extern CHAR szTextBuffer[TEXT_BUFFER_SIZE];
extern CHAR szSaveDir[CCHMAXPATH];
extern CHAR szDragFile[CCHMAXPATH];

// app/process_state.cpp: gives every variable above its value at process
// start, as if the next run were a new process. A variable added above gets
// its start value there as well.
void ResetProgramState();

// ------------------------------------------------------------ procedures

// app/owner.cpp
HWND FrameIfClient(HWND hwnd);

// app/main_window.cpp, app/main_dialog.cpp
HWND CreateMainWindow(HWND hwndOwner, PVOID pCreateParams);
MRESULT MainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// app/layout.cpp
MRESULT LayoutProc(HWND hwndOwner, HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

// app/text_control.cpp: the operations the program asks of the text control
HWND TextControl(HWND hwndDlg);
BOOL HasText(HWND hwndText);
ULONG QueryExportSize(HWND hwndText);
void ExportText(HWND hwndText, PVOID pBlock, ULONG cbExport);
void SelectAllText(HWND hwndText);
void EmptyText(HWND hwndText);

// res/about.cpp
HWND ShowAboutDialog(HWND hwndOwner, PVOID pCreateParams);
MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// main_window/commands.cpp, main_window/menu_init.cpp, main_window/private_messages.cpp
void HandleMenuCommand(HWND hwndDlg, HWND hwndFrame, USHORT usCommand);
void HandleInitMenu(HWND hwndDlg, const WindowData* pData, USHORT usItem);
void ClearSelection(HWND hwndDlg);
void MakeWritable(HWND hwndDlg);
void SelectAndCopy(HWND hwndDlg);
void ClearAllText(HWND hwndDlg);

// main_window/settings.cpp
void LoadSettings(HWND hwndDlg, LONG cxScreen, LONG cyScreen);
void ApplySettings(HWND hwndDlg, HWND hwndFrame);
void SaveSettings(HWND hwndFrame);

// main_window/menu_check.cpp: check marks of the frame's menu
BOOL QueryMenuCheck(HWND hwndFrame, USHORT usItem);
void SetMenuCheck(HWND hwndFrame, USHORT usItem, BOOL fChecked);
BOOL ToggleMenuCheck(HWND hwndFrame, USHORT usItem);

// capture/capture.cpp, capture/text_subclass.cpp
void CaptureClipboard(HWND hwndDlg);
void FocusAndPaste(HWND hwndDlg);
MRESULT TextSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// capture/auto_prompt.cpp
void HandleAutoPrompt(HWND hwndDlg);
HWND ShowAutoPromptDialog(HWND hwndOwner, PVOID pCreateParams);
MRESULT AutoPromptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// output/print.cpp
void FillTextBuffer(HWND hwndDlg);
ULONG SendTextToPrinter(void);
ULONG PrintText(HWND hwndDlg);

// output/append_file.cpp
ULONG RunAutoPromptAction(HWND hwndDlg);
void QueryDefaultAppendFile(CHAR szName[CCHMAXPATH]);

// output/save_file.cpp, output/drag_out.cpp, output/file_exists.cpp
void HandleSaveFile(HWND hwndDlg);
ULONG SaveTextToFile(HWND hwndDlg, PCSZ pszFile);
void BeginDragOut(HWND hwndText);
BOOL FileExists(PCSZ pszName);
