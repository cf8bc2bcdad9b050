// SPDX-License-Identifier: GPL-3.0-or-later
// The window-system API the program is written against: types, constants and
// calls. This header names no toolkit type; pm/host.h is the other side.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- base types

using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using UCHAR = unsigned char;
using BYTE = unsigned char;
using CHAR = char;
using BOOL = std::uint32_t;
using APIRET = ULONG;
using PSZ = char*;
using PCSZ = const char*;
using PVOID = void*;
using PULONG = ULONG*;

using LHANDLE = std::uintptr_t;
using HWND = LHANDLE;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HMODULE = LHANDLE;
using HPOINTER = LHANDLE;
using HBITMAP = LHANDLE;
using HACCEL = LHANDLE;
using HENUM = LHANDLE;
using HINI = LHANDLE;
using HSTR = LHANDLE;
using HDIR = LHANDLE;
using HFILE = LHANDLE;
using PID = ULONG;

using MPARAM = void*;
using MRESULT = void*;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

// The handle names are aliases of one integer type, so the compiler accepts an HFILE where an HWND
// is meant. Zero is the null value they share.
inline constexpr LHANDLE NULLHANDLE = 0;
// BOOL is a 32-bit integer, not bool. A result other than 0 counts as true but need not equal
// TRUE, so test against FALSE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// ------------------------------------------------------ message packing

inline MPARAM MPVOID = nullptr;
// Just the address travels, with its const dropped. The data must still exist when the message is
// handled, which for a posted message is after the posting call has returned.
inline MPARAM MPFROMP(const void* p) {
    return const_cast<void*>(p);
}
// LHANDLE is as wide as a pointer, so the handle passes whole; HWNDFROMMP gets it back, while
// LONGFROMMP would keep 32 bits.
inline MPARAM MPFROMHWND(HWND h) {
    return reinterpret_cast<MPARAM>(h);
}
// Going through uintptr_t zero-extends. A LONG of -1 arrives as 0xFFFFFFFF with a 64-bit pointer's
// upper half clear; LONGFROMMP returns 0xFFFFFFFF, and a cast to LONG makes it -1 again.
inline MPARAM MPFROMLONG(ULONG l) {
    return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l));
}
// A negative SHORT is not sign-extended: -1 is read back by LONGFROMMP as 65535.
inline MPARAM MPFROMSHORT(USHORT s) {
    return MPFROMLONG(s);
}
// lo 5 and hi 2 give 0x00020005. hi is widened before the shift because a USHORT promotes to
// signed int, where 0x8000 shifted by 16 would run into the sign bit.
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
    return MPFROMLONG(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
// Keeps the low 32 bits, so it suits numbers and packed shorts; on a 64-bit platform a pointer
// would lose its upper half.
inline ULONG LONGFROMMP(MPARAM mp) {
    return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp));
}
// The low word: 0x00020005 gives 5.
inline USHORT SHORT1FROMMP(MPARAM mp) {
    return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFF);
}
// The high word: 0x00020005 gives 2.
inline USHORT SHORT2FROMMP(MPARAM mp) {
    return static_cast<USHORT>(LONGFROMMP(mp) >> 16);
}
inline void* PVOIDFROMMP(MPARAM mp) {
    return mp;
}
inline HWND HWNDFROMMP(MPARAM mp) {
    return reinterpret_cast<HWND>(mp);
}
// Results are packed like parameters, both types being void*. A number 0, FALSE and a null pointer
// are therefore the same result, and the message decides how to read it.
inline MRESULT MRFROMLONG(ULONG l) {
    return MPFROMLONG(l);
}
inline MRESULT MRFROMP(const void* p) {
    return MPFROMP(p);
}
inline ULONG LONGFROMMR(MRESULT mr) {
    return LONGFROMMP(mr);
}
// Unsigned, as for parameters; a result that may be negative needs a cast to SHORT.
inline USHORT SHORT1FROMMR(MRESULT mr) {
    return SHORT1FROMMP(mr);
}
inline void* PVOIDFROMMR(MRESULT mr) {
    return mr;
}
// The layout of MPFROM2SHORT as a plain number, usable in constant expressions.
inline constexpr ULONG MAKELONG(USHORT lo, USHORT hi) {
    return static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16);
}

// ------------------------------------------------------ records

struct POINTL {
    LONG x;
    LONG y;
};
// Bottom comes before top. PM counts y upwards from the lower left corner, so yTop is the larger
// value in a rectangle that is not empty.
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
struct SIZEL {
    LONG cx;
    LONG cy;
};

// cy stands before cx and y before x, the reverse of WinSetWindowPos's parameters; a positional
// initializer has to follow the order here.
struct SWP {
    // The SWP_ flags that tell which of the other fields count.
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};
using PSWP = SWP*;

// WinGetMsg fills the record and WinDispatchMsg takes it unchanged. The parameters matter even for
// WM_QUIT, as RunNestedLoop posts them again.
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};

// In PM this is the creation data of a WC_FRAME window, passed through WinCreateWindow's pCtlData,
// with cb holding the structure's size.
struct FRAMECDATA {
    USHORT cb;
    // Takes FCF_ flags, not the WS_ or FS_ styles of flStyle.
    ULONG flCreateFlags;
    // Sixteen bits wide, while HMODULE is as wide as a pointer.
    USHORT hmodResources;
    USHORT idResources;
};

struct ENTRYFDATA {
    USHORT cb;
    // Being a USHORT, the limit cannot exceed 65535.
    USHORT cchEditLimit;
    USHORT ichMinSel;
    USHORT ichMaxSel;
};

struct HELPTABLE;  // opaque: only the resource-id form is used
using PHELPTABLE = HELPTABLE*;
// The resource-id form of a help table: low word the id, high word 0xFFFF.
inline PHELPTABLE PHELPTABLEFROMID(USHORT id) {
    // Id 100 gives 0xFFFF0064. The pointer carries a number and must not be dereferenced.
    return reinterpret_cast<PHELPTABLE>(static_cast<std::uintptr_t>(MAKELONG(id, 0xFFFF)));
}

struct HELPINIT {
    ULONG cb;
    // An output in PM's help manager, among fields that are inputs.
    ULONG ulReturnCode;
    PCSZ pszTutorialName;
    // Takes the result of PHELPTABLEFROMID, since HELPTABLE has no definition to point at.
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBindings;
    ULONG idAccelTable;
    ULONG idActionBar;
    PCSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PCSZ pszHelpLibraryName;
};

// ------------------------------------------------------ special windows

inline constexpr HWND HWND_DESKTOP = 1;
// In PM the parent of object windows, which take messages but are not shown.
inline constexpr HWND HWND_OBJECT = 2;
// A place in the z-order for hwndInsertBehind, not a window. The values 1 to 4 are reserved, so a
// real window's handle must not take one of them.
inline constexpr HWND HWND_TOP = 3;
inline constexpr HWND HWND_BOTTOM = 4;

// ------------------------------------------------------ messages

#define PM_MESSAGE(name, number) inline constexpr ULONG name = number;
#include "pm/messages.def"
#undef PM_MESSAGE

// Where PM lets a program's private messages begin; lower numbers belong to the system.
inline constexpr ULONG WM_USER = 0x1000;

// WM_SYSCOMMAND codes
inline constexpr USHORT SC_CLOSE = 0x8004;

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS
struct WNDPARAMS {
    // WPM_ bits naming the fields that count. The same record serves for setting and for querying,
    // where the answer is written into it.
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
};
inline constexpr ULONG WPM_TEXT = 0x0001;
// The bits combine: WPM_TEXT | WPM_CCHTEXT is 0x0003 and asks for text and length together.
inline constexpr ULONG WPM_CCHTEXT = 0x0002;

// ------------------------------------------------------ window classes

inline constexpr PCSZ WC_FRAME = "#1";
// The class names are strings, so compare their characters; equal names need not share one
// address.
inline constexpr PCSZ WC_BUTTON = "#3";
inline constexpr PCSZ WC_MENU = "#4";
inline constexpr PCSZ WC_STATIC = "#5";
inline constexpr PCSZ WC_ENTRYFIELD = "#6";
inline constexpr PCSZ WC_MLE = "#10";

// ------------------------------------------------------ window styles

inline constexpr ULONG WS_VISIBLE = 0x80000000;
// The WS_ bits lie in the upper half of flStyle and the class styles below in the lower half. That
// is why MLS_WORDWRAP, SS_TEXT and BS_CHECKBOX can share 0x0001: the window's class decides which
// is meant.
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG WS_PARENTCLIP = 0x08000000;
inline constexpr ULONG WS_SAVEBITS = 0x04000000;
inline constexpr ULONG WS_SYNCPAINT = 0x02000000;
// In PM dialogs, marks the first control of a group that the arrow keys move within; WS_TABSTOP
// marks a stop of the Tab key.
inline constexpr ULONG WS_GROUP = 0x00010000;
inline constexpr ULONG WS_TABSTOP = 0x00020000;

inline constexpr ULONG FS_DLGBORDER = 0x00000080;

inline constexpr ULONG MLS_WORDWRAP = 0x00000001;
inline constexpr ULONG MLS_BORDER = 0x00000002;
inline constexpr ULONG MLS_VSCROLL = 0x00000004;
inline constexpr ULONG MLS_HSCROLL = 0x00000008;
// Read once, at creation, together with MLS_WORDWRAP; afterwards MLM_SETREADONLY and MLM_SETWRAP
// change the state.
inline constexpr ULONG MLS_READONLY = 0x00000010;

inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG SS_GROUPBOX = 0x0002;
// Zero, so it cannot be tested with &; left is what remains without DT_CENTER. Static text centred
// both ways is SS_TEXT | DT_CENTER | DT_VCENTER, 0x0501.
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_VCENTER = 0x0400;

// The button types are alternatives, and the push button is the zero among them. BS_BITMAP and
// BS_DEFAULT are added to a type.
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_CHECKBOX = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
inline constexpr ULONG BS_BITMAP = 0x0040;
inline constexpr ULONG BS_DEFAULT = 0x0400;

inline constexpr ULONG ES_LEFT = 0x0000;
inline constexpr ULONG ES_AUTOSCROLL = 0x0004;
inline constexpr ULONG ES_MARGIN = 0x0008;

// ------------------------------------------------------ frame creation flags

inline constexpr ULONG FCF_TITLEBAR = 0x00000001;
// The FCF_ values are single bits, combined in FRAMECDATA.flCreateFlags to list the parts a frame
// gets.
inline constexpr ULONG FCF_SYSMENU = 0x00000002;
inline constexpr ULONG FCF_MENU = 0x00000004;
inline constexpr ULONG FCF_SIZEBORDER = 0x00000008;
inline constexpr ULONG FCF_MINBUTTON = 0x00000010;
inline constexpr ULONG FCF_MAXBUTTON = 0x00000020;
// A different bit from FS_DLGBORDER (0x0080), so creation flags and frame styles cannot stand in
// for each other.
inline constexpr ULONG FCF_DLGBORDER = 0x00000100;
inline constexpr ULONG FCF_BORDER = 0x00000200;
inline constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
inline constexpr ULONG FCF_TASKLIST = 0x00000800;
inline constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
inline constexpr ULONG FCF_ICON = 0x00004000;
inline constexpr ULONG FCF_ACCELTABLE = 0x00008000;

// ------------------------------------------------------ frame controls

inline constexpr USHORT FID_SYSMENU = 0x8002;
inline constexpr USHORT FID_TITLEBAR = 0x8003;
// The same number as SC_CLOSE without a clash: this is a child window's id, the other a
// WM_SYSCOMMAND code.
inline constexpr USHORT FID_MINMAX = 0x8004;
inline constexpr USHORT FID_MENU = 0x8005;
// The id under which a PM frame knows its client window, so WinWindowFromID on the frame finds it.
inline constexpr USHORT FID_CLIENT = 0x8008;

// ------------------------------------------------------ dialog results

inline constexpr USHORT DID_OK = 1;
inline constexpr USHORT DID_CANCEL = 2;
// Widened to ULONG this is 65535, not -1, so compare with the constant.
inline constexpr USHORT DID_ERROR = 0xFFFF;

// ------------------------------------------------------ window queries

inline constexpr LONG QW_NEXT = 0;
inline constexpr LONG QW_PREV = 1;
inline constexpr LONG QW_TOP = 2;
inline constexpr LONG QW_BOTTOM = 3;
// Owner and parent are two relations in PM: a child is placed and clipped within its parent, while
// a control's notifications go to its owner.
inline constexpr LONG QW_OWNER = 4;
inline constexpr LONG QW_PARENT = 5;

inline constexpr LONG QWS_ID = -1;
// The window word left to the program. A pointer stored here needs WinSetWindowPtr and
// WinQueryWindowPtr, as the ULong calls carry 32 bits.
inline constexpr LONG QWL_USER = 0;

// ------------------------------------------------------ window positions

inline constexpr ULONG SWP_SIZE = 0x0001;
// The flags say which arguments of WinSetWindowPos are used. Without SWP_MOVE and SWP_SIZE
// position and size are ignored, hence the zeros ActivateDialogOpenedSince can pass.
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0004;
inline constexpr ULONG SWP_SHOW = 0x0008;
inline constexpr ULONG SWP_HIDE = 0x0010;
inline constexpr ULONG SWP_NOREDRAW = 0x0020;
inline constexpr ULONG SWP_ACTIVATE = 0x0080;
inline constexpr ULONG SWP_DEACTIVATE = 0x0100;
inline constexpr ULONG SWP_MINIMIZE = 0x0400;
inline constexpr ULONG SWP_MAXIMIZE = 0x0800;
inline constexpr ULONG SWP_RESTORE = 0x1000;

// ------------------------------------------------------ system values

inline constexpr LONG SV_CXSCREEN = 20;
// The SV_ values are indexes for WinQuerySysValue, not sizes themselves.
inline constexpr LONG SV_CYSCREEN = 21;
inline constexpr LONG SV_CXSIZEBORDER = 4;
inline constexpr LONG SV_CYSIZEBORDER = 5;
inline constexpr LONG SV_CXDLGFRAME = 9;
inline constexpr LONG SV_CYDLGFRAME = 10;
inline constexpr LONG SV_CYTITLEBAR = 30;
inline constexpr LONG SV_CYMENU = 35;
inline constexpr LONG SV_CXICON = 38;
inline constexpr LONG SV_CYICON = 39;

inline constexpr LONG SPTR_ARROW = 1;
inline constexpr LONG SPTR_APPICON = 10;

inline constexpr ULONG WA_WARNING = 0;
inline constexpr ULONG WA_NOTE = 1;
inline constexpr ULONG WA_ERROR = 2;

// ------------------------------------------------------ menus

inline constexpr USHORT MIS_TEXT = 0x0001;
// The MIS_ styles tell what kind of item it is, the MIA_ attributes below its changing state.
inline constexpr USHORT MIS_SUBMENU = 0x0010;
inline constexpr USHORT MIS_SEPARATOR = 0x0004;

inline constexpr USHORT MIA_DISABLED = 0x4000;
inline constexpr USHORT MIA_CHECKED = 0x2000;

// In PM the low word of WM_COMMAND's mp2, so SHORT1FROMMP reads it.
inline constexpr ULONG CMDSRC_PUSHBUTTON = 1;
inline constexpr ULONG CMDSRC_MENU = 2;
inline constexpr ULONG CMDSRC_ACCELERATOR = 3;
// Zero, so a command sent with MPVOID as mp2 counts as coming from another source.
inline constexpr ULONG CMDSRC_OTHER = 0;

// ------------------------------------------------------ multi-line edit

// MLM_QUERYSEL modes
inline constexpr USHORT MLFQS_MINSEL = 1;
// The modes are numbers, not bits: MLFQS_MINSEL | MLFQS_MAXSEL would be 3, which is
// MLFQS_ANCHORSEL.
inline constexpr USHORT MLFQS_MAXSEL = 2;
inline constexpr USHORT MLFQS_ANCHORSEL = 3;
inline constexpr USHORT MLFQS_CURSORSEL = 4;

using IPT = LONG;

// ------------------------------------------------------ help manager

inline constexpr ULONG HMERR_LOAD_HLP_LIB = 0x1006;
inline constexpr ULONG HMERR_NO_HELP_TABLE = 0x1007;

// ------------------------------------------------------ clipboard

inline constexpr ULONG CF_TEXT = 1;
// Tells the clipboard that the LHANDLE holds a memory address, as PM text data does.
inline constexpr ULONG CFI_POINTER = 0x0400;

// ------------------------------------------------------ message boxes

inline constexpr ULONG MB_OK = 0x0000;
// One value of each group is combined: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0114.
inline constexpr ULONG MB_OKCANCEL = 0x0001;
inline constexpr ULONG MB_YESNO = 0x0004;
inline constexpr ULONG MB_NOICON = 0x0000;
// The icons are numbers in one field. Question and exclamation together would make 0x0030, the
// asterisk.
inline constexpr ULONG MB_ICONQUESTION = 0x0010;
inline constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
inline constexpr ULONG MB_ICONASTERISK = 0x0030;
inline constexpr ULONG MB_ICONHAND = 0x0040;
inline constexpr ULONG MB_DEFBUTTON1 = 0x0000;
// Makes the second button the default; with MB_YESNO, Enter then answers No.
inline constexpr ULONG MB_DEFBUTTON2 = 0x0100;
inline constexpr ULONG MB_APPLMODAL = 0x0000;

inline constexpr ULONG MBID_OK = 1;
inline constexpr ULONG MBID_CANCEL = 2;
// Answers have to be compared with ==. MBID_YES is 6 and contains the bit of MBID_CANCEL, 2, so a
// test with & would mix them up.
inline constexpr ULONG MBID_YES = 6;
inline constexpr ULONG MBID_NO = 7;
inline constexpr ULONG MBID_ERROR = 0xFFFF;

// ------------------------------------------------------ file dialog

inline constexpr ULONG FDS_CENTER = 0x00000001;
inline constexpr ULONG FDS_ENABLEFILELB = 0x00000200;
// Asks for a name to save under; PM's other kind of file dialog picks a file to open.
inline constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000800;

// Fields the program does not set stay zero: no type or drive list, no
// procedure of its own, the standard OK text.
struct FILEDLG {
    // By PM's convention the caller sets this to sizeof(FILEDLG).
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    LONG lReturn;  // DID_OK or DID_CANCEL
    LONG lSRC;     // 0, or why the dialog could not be shown
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PSZ pszIDrive;
    HMODULE hMod;
    // The terminating zero is included, which leaves 259 bytes for the name; a character outside
    // ASCII takes several of them in UTF-8.
    CHAR szFullFile[260];  // in: the initial name; out: the chosen fully qualified name
};

// ------------------------------------------------------ files and memory

inline constexpr ULONG FILE_NORMAL = 0x0000;
// The ulInfoLevel of DosFindFirst that goes with the FILEFINDBUF3 layout.
inline constexpr ULONG FIL_STANDARD = 1;
// Put into *phdir before DosFindFirst to ask for a new search handle. The unsigned literal is
// zero-extended, so in a 64-bit HDIR just the low 32 bits are set.
inline constexpr HDIR HDIR_CREATE = static_cast<HDIR>(0xFFFFFFFFu);

struct FILEFINDBUF3 {
    // In OS/2 the distance to the next entry when one call returns several; 0 in the last.
    ULONG oNextEntryOffset;
    // 32 bits, so a size of 4 GiB or more cannot be expressed.
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
    // The length without the terminating zero; 255 is the most it can hold, and achName has room
    // for that plus the zero.
    UCHAR cchName;
    CHAR achName[256];
};

// DosOpen: what to do when the file exists (low nibble) or not (high nibble).
inline constexpr ULONG OPEN_ACTION_FAIL_IF_EXISTS = 0x0000;
// Take one value from each nibble: OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS is
// 0x0012 and covers both cases. The two FAIL values are 0, so a nibble left out means failure.
inline constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
inline constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
inline constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
inline constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;

// Access and share values go into fsOpenMode, the actions above into fsOpenFlags. Equal numbers
// mean different things there, so swapped arguments still compile.
inline constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
inline constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
inline constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
// The share modes are numbers in one field, not bits: 0x0010 | 0x0020 makes 0x0030, which is
// OPEN_SHARE_DENYREAD.
inline constexpr ULONG OPEN_SHARE_DENYREADWRITE = 0x0010;
inline constexpr ULONG OPEN_SHARE_DENYWRITE = 0x0020;
inline constexpr ULONG OPEN_SHARE_DENYREAD = 0x0030;
inline constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;
inline constexpr ULONG OPEN_FLAGS_SEQUENTIAL = 0x0100;
// This layer's own: every write lands at the end of the file as it is at that
// moment, after whatever other programs appended meanwhile.
inline constexpr ULONG OPEN_FLAGS_APPEND = 0x00010000;

// DosOpen's report
inline constexpr ULONG FILE_EXISTED = 1;
// Comes back through pulAction and tells a new file from one that was there, when the open flags
// allowed both.
inline constexpr ULONG FILE_CREATED = 2;
inline constexpr ULONG FILE_TRUNCATED = 3;

// DosSetFilePtr
inline constexpr ULONG FILE_BEGIN = 0;
// The offset is a signed LONG, so from here or from FILE_END it may be negative and move back.
inline constexpr ULONG FILE_CURRENT = 1;
inline constexpr ULONG FILE_END = 2;

inline constexpr ULONG PAG_READ = 0x0001;
inline constexpr ULONG PAG_WRITE = 0x0002;
// In OS/2 memory allocated without this is reserved address space that cannot be touched yet.
// Usable memory takes PAG_READ | PAG_WRITE | PAG_COMMIT, 0x0013.
inline constexpr ULONG PAG_COMMIT = 0x0010;

// ------------------------------------------------------ drag manager

inline constexpr USHORT DC_REMOVEABLEMEDIA = 0x0020;
// The -ABLE bits say what an item permits and go into fsSupportedOps. DO_COPY, DO_LINK and DO_MOVE
// say what was done and have other values.
inline constexpr USHORT DO_COPYABLE = 0x0001;
inline constexpr USHORT DO_MOVEABLE = 0x0002;
inline constexpr USHORT DO_LINKABLE = 0x0004;
// DRAGINFO.usOperation after a drop
inline constexpr USHORT DO_DEFAULT = 0xBFFE;
inline constexpr USHORT DO_COPY = 0x0010;
// Contains the bit of DO_COPY (0x0010), so usOperation must be compared whole; a test with & would
// take a link for a copy.
inline constexpr USHORT DO_LINK = 0x0018;
inline constexpr USHORT DO_MOVE = 0x0020;
inline constexpr ULONG DRG_ICON = 0x00000001;
// For DrgDrag's vkTerminate: in PM the drag then ends when the mouse button that drags is
// released.
inline constexpr ULONG VK_ENDDRAG = 0x38;

struct DRAGITEM {
    HWND hwndItem;
    ULONG ulItemID;
    // The HSTR fields hold handles made by DrgAddStrHandle, not text; DrgQueryStrName reads them
    // back.
    HSTR hstrType;
    HSTR hstrRMF;
    HSTR hstrContainerName;
    HSTR hstrSourceName;
    HSTR hstrTargetName;
    SHORT cxOffset;
    SHORT cyOffset;
    // DC_ bits, while fsSupportedOps below takes the -ABLE bits.
    USHORT fsControl;
    USHORT fsSupportedOps;
};
using PDRAGITEM = DRAGITEM*;

// The items follow the record in the layer's memory; DrgSetDragitem fills them.
struct DRAGINFO {
    // A copy of this structure leaves the items behind, so pass on the pointer DrgAllocDraginfo
    // gave and release it with DrgFreeDraginfo.
    ULONG cbDraginfo;
    USHORT cbDragitem;
    USHORT usOperation;
    HWND hwndSource;
    SHORT xDrop;
    SHORT yDrop;
    // The item count; DrgSetDragitem's iItem counts from 0 in PM, so the last item is cditem - 1.
    USHORT cditem;
    USHORT usReserved;
};
using PDRAGINFO = DRAGINFO*;

struct DRAGIMAGE {
    USHORT cb;
    USHORT cptl;
    // What kind of handle this is depends on fl: a pointer handle with DRG_ICON.
    LHANDLE hImage;
    SIZEL sizlStretch;
    ULONG fl;
    SHORT cxOffset;
    SHORT cyOffset;
};
using PDRAGIMAGE = DRAGIMAGE*;

// ------------------------------------------------------ control program

inline constexpr ULONG QSV_BOOT_DRIVE = 5;
// Success is 0 here, the reverse of a BOOL result: a nonzero APIRET is an error code, whereas a
// nonzero answer from WinPostMsg means it worked.
inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
inline constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
inline constexpr APIRET ERROR_ACCESS_DENIED = 5;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
// The normal end of a file search, or a pattern that matches nothing, rather than a fault of the
// disk.
inline constexpr APIRET ERROR_NO_MORE_FILES = 18;
inline constexpr APIRET ERROR_SEEK = 25;
inline constexpr APIRET ERROR_WRITE_FAULT = 29;
inline constexpr APIRET ERROR_SHARING_VIOLATION = 32;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_OPEN_FAILED = 110;
inline constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
inline constexpr APIRET ERROR_DISK_FULL = 112;
inline constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;

// ======================================================================
// Calls
// ======================================================================

// anchor block, queue, loop
HAB WinInitialize(ULONG flOptions);
// In PM the queue is destroyed first and the anchor block given up last.
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
HAB WinQueryAnchorBlock(HWND hwnd);
// FALSE means WM_QUIT was taken. A null window and a range of 0 to 0 filter nothing out, which is
// how RunNestedLoop calls it.
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
MRESULT WinDispatchMsg(HAB hab, const QMSG* pqmsg);
// Returns the window procedure's result, so the message has been handled by then and parameters
// may point at the caller's locals.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns before the message is handled; TRUE says that it was queued, not what came of it.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);

// windows
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData, PVOID pPresParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
// The buffer size counts the terminating zero, the returned length does not. For a text of 5 bytes
// MainWindowItemText passes 6 and gets 5.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);
// Returns the former procedure, which the new one should call for the messages it does not handle
// itself.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
HENUM WinBeginEnumWindows(HWND hwnd);
// In PM, called until it returns null; WinEndEnumWindows then releases the enumeration.
HWND WinGetNextWindow(HENUM henum);
BOOL WinEndEnumWindows(HENUM henum);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinCalcFrameRect(HWND hwndFrame, RECTL* prcl, BOOL fClient);

// dialogs
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
// Runs the loop for a dialog that WinLoadDlg made, and returns the result given to WinDismissDlg.
ULONG WinProcessDlg(HWND hwndDlg);
// In PM this ends the loop and hides the dialog; the window exists until WinDestroyWindow.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

// system
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
BOOL WinQueryTaskSizePos(HAB hab, ULONG idProcess, PSWP pswp);
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// resources: menus, pointers, accelerators
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idPointer);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
BOOL WinDestroyPointer(HPOINTER hptr);
HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);

// help manager
HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);

// clipboard
BOOL WinOpenClipbrd(HAB hab);
// Pairs with WinOpenClipbrd. While one program holds the clipboard open, others cannot open it.
BOOL WinCloseClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
BOOL WinSetClipbrdOwner(HAB hab, HWND hwnd);
HWND WinQueryClipbrdOwner(HAB hab);
BOOL WinSetClipbrdViewer(HAB hab, HWND hwndNewClipViewer);
HWND WinQueryClipbrdViewer(HAB hab);
BOOL WinSetClipbrdData(HAB hab, LHANDLE ulData, ULONG fmt, ULONG rgfFmtInfo);
// In PM the data belongs to the clipboard and is valid while it is open, so copy it before
// WinCloseClipbrd.
LHANDLE WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, ULONG* prgfFmtInfo);

// profiles
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL PrfCloseProfile(HINI hini);
// Gives the length to allocate before PrfQueryProfileData, whose last argument holds the buffer
// size going in and the length read coming out.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, ULONG* pulReqLen);
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, ULONG* pulBufferLength);
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen);

// control program
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);
// The user's desktop folder as a full path, zero-terminated, without a
// trailing separator. *pcbBuf holds the buffer's size; when it is too small
// the call answers ERROR_BUFFER_OVERFLOW and puts the size needed there. On
// Linux this is the XDG desktop folder, as xdg-user-dir DESKTOP reports it:
// XDG_DESKTOP_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default),
// else $HOME/Desktop. The folder need not exist.
APIRET DosQueryDesktopDir(PSZ pszPathName, PULONG pcbBuf);

// message box, file dialog
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle);
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, FILEDLG* pfild);
ULONG WinUpperChar(HAB hab, ULONG idcp, ULONG idcc, ULONG c);

// files, folders, memory
APIRET DosOpen(PCSZ pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
               ULONG fsOpenMode, PVOID peaop2);
// In OS/2 a full disk can give NO_ERROR with fewer bytes written, so compare *pcbActual with
// cbWrite too.
APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual);
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* ibActual);
APIRET DosSetFileSize(HFILE hFile, ULONG cbSize);
APIRET DosClose(HFILE hFile);
APIRET DosFindFirst(PCSZ pszFileSpec, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf, ULONG* pcFileNames,
                    ULONG ulInfoLevel);
// Releases the handle that DosFindFirst stored in *phdir.
APIRET DosFindClose(HDIR hDir);
APIRET DosSetDefaultDisk(ULONG disknum);
APIRET DosSetCurrentDir(PCSZ pszDir);
APIRET DosAllocMem(PVOID* ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
APIRET DosBeep(ULONG freq, ULONG dur);

// drag manager
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
HSTR DrgAddStrHandle(PCSZ psz);
BOOL DrgDeleteStrHandle(HSTR hstr);
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
BOOL DrgSetDragitem(PDRAGINFO pdinfo, PDRAGITEM pditem, ULONG cbBuffer, ULONG iItem);
// Returns once the drag has ended; in PM the result is the target window, or null when nothing was
// dropped.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, PDRAGIMAGE pdimg, ULONG cdimg, LONG vkTerminate, PVOID pRsvd);
// A new folder (no '/' at its end) for the files of one drag, inside the
// program's own drag folder, so a drag never writes over a file of the
// user's nor over one an earlier drag offered. Each call makes another; the
// latest drags' folders stay, older ones are removed at a later call.
APIRET DrgQueryDragDir(PSZ pszPathName, PULONG pcbBuf);
