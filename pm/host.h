// SPDX-License-Identifier: GPL-3.0-or-later
// The seam between the layer and the machine. The layer decides every rule it
// can without a real screen; a host supplies only native peers, input, the
// system clipboard, sounds and the other services below. No toolkit type here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pm/pm.h"

namespace pm {

// The text of a multi-line edit or entry field, owned by the host so that the
// user's typing and the program's messages meet in one place. UTF-8, a line
// break is one LF byte, positions are byte offsets from 0.
class TextStore {
public:
    virtual ~TextStore() = default;
    virtual const std::string& text() const = 0;
    virtual std::size_t size() const = 0;
    // Replaces [from, to) and leaves the cursor after the new text, nothing selected.
    virtual void replace(std::size_t from, std::size_t to, std::string_view utf8) = 0;
    virtual std::size_t anchor() const = 0;
    virtual std::size_t cursor() const = 0;
    virtual void select(std::size_t anchor, std::size_t cursor) = 0;
};

struct Image {
    std::span<const unsigned char> png;
    LONG xHotspot = 0, yHotspot = 0;
    std::string description;  // what it shows, for a screen reader; may be empty
};

struct MenuItem {
    USHORT id = 0;
    std::string text;  // '~' marks the mnemonic
    USHORT style = 0;
    USHORT attr = 0;
    std::vector<MenuItem> submenu;
    bool checkable = false;  // a switch, checkable also while its check mark is off
};

// The native control a window needs; the layer decides it from class and style.
enum class PeerKind { None, Frame, Menu, MultiLineEdit, EntryField, StaticText, GroupBox, PushButton, CheckBox };

// A frame's border, as the layer sizes it.
enum class FrameBorder { None, Size, Dialog };

// Everything a host needs to build the native peer of one window.
struct PeerSpec {
    PeerKind kind = PeerKind::None;
    HWND hwnd = NULLHANDLE;
    std::string windowClass;  // WC_FRAME, WC_MLE, WC_STATIC, WC_BUTTON, WC_ENTRYFIELD, WC_MENU
    ULONG style = 0;
    ULONG frameFlags = 0;                    // WC_FRAME: FCF_*
    FrameBorder border = FrameBorder::None;  // WC_FRAME
    USHORT id = 0;
    std::string text;
    bool topLevel = false;    // parent is the desktop
    HWND owner = NULLHANDLE;  // a top-level frame stays above its owner's window
    LONG foreground = -1;     // 0xRRGGBB or -1
    LONG background = -1;
    std::string font;             // "points.Face Name", empty for the default
    std::vector<MenuItem> menu;   // WC_MENU: the action bar
    std::optional<Image> bitmap;  // WC_BUTTON with BS_BITMAP
};

class WindowPeer {
public:
    virtual ~WindowPeer() = default;
    // Layer pixels (the screen's own, at any scale factor of the toolkit)
    // relative to the parent's lower-left corner; the host flips y with the
    // parent's height.
    virtual void place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void setFocus() = 0;
    // Frames: 0 (normal), SWP_MINIMIZE or SWP_MAXIMIZE.
    virtual void setWindowState(ULONG state) { (void)state; }
    virtual void activate() {}
    virtual void setIcon(const Image& icon) { (void)icon; }
    virtual void update() {}
    // Multi-line edit and entry field.
    virtual TextStore* textStore() { return nullptr; }
    virtual void setReadOnly(bool readOnly) { (void)readOnly; }
    virtual void setWordWrap(bool wrap) { (void)wrap; }
    virtual void setTextLimit(std::size_t bytes) { (void)bytes; }
    // Check boxes.
    virtual void setChecked(bool checked) { (void)checked; }
    // The name a screen reader gives the control: the text that labels it in
    // its dialog ('~' marks the mnemonic).
    virtual void setLabel(const std::string& text) { (void)text; }
    // Menus: the item's attributes changed (MIA_*).
    virtual void setItemAttr(USHORT id, USHORT attr) {
        (void)id;
        (void)attr;
    }
};

// A host's native part of a modal service (a message box, the file dialog)
// while it is shown. The layer runs the modal loop around it; destroying the
// part takes the native part down if the user has not finished with it.
class ModalPart {
public:
    virtual ~ModalPart() = default;
};

enum class MessageIcon { None, Question, Warning, Information, Error };

struct MessageButton {
    ULONG id = 0;      // MBID_*
    std::string text;  // '~' marks the mnemonic
};

// A message box as the layer decided it from the program's style.
struct MessageBoxSpec {
    HWND owner = NULLHANDLE;       // as the program gave it
    HWND ownerFrame = NULLHANDLE;  // its top-level window, which the box is centred over; null: the screen
    std::string title;
    std::string text;
    ULONG style = 0;  // as the program gave it
    MessageIcon icon = MessageIcon::None;
    std::vector<MessageButton> buttons;  // in order
    ULONG defaultButton = 0;             // answered by Enter
    ULONG escapeButton = 0;              // answered by Esc and the title bar's close
};

struct FileDialogSpec {
    HWND owner = NULLHANDLE;
    HWND ownerFrame = NULLHANDLE;
    std::string title;
    std::string folder;    // where it opens: the process's current folder
    std::string fileName;  // the initial name, may be empty
    bool saveAs = false;
};

// One dragged file, as the layer built it from a drag item.
struct DragFile {
    std::string path;       // full host path: the item's container and source name
    std::string type;       // the item's type, e.g. "Plain Text"
    std::string rendering;  // its rendering mechanisms and formats
    ULONG itemId = 0;
};

// A drag of files out of a window, as the layer built it from the drag items.
struct DragSpec {
    HWND source = NULLHANDLE;
    std::vector<DragFile> files;
    USHORT supportedOps = 0;     // DO_COPYABLE, DO_MOVEABLE, DO_LINKABLE of every item
    std::optional<Image> image;  // the drag image; none: the host's own
};

// The printer device: one job on the user's default destination.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // The job's document; false when the bytes were not taken.
    virtual bool write(std::string_view bytes) = 0;
    // Ends the document and the job; false when the spooler refused it.
    virtual bool finish() = 0;
};

struct HelpPanel {
    USHORT id = 0;
    std::string title;
    std::string text;
};

class Host {
public:
    virtual ~Host() = default;

    // WinInitialize / WinTerminate. start() is false when there is no desktop.
    virtual bool start() = 0;
    virtual void stop() = 0;

    virtual std::unique_ptr<WindowPeer> createPeer(const PeerSpec& peerSpec, WindowPeer* parent) = 0;

    // Blocks until native input has been delivered through pm::input or a
    // message was posted. wake() is called after every post.
    virtual void waitForInput() = 0;
    virtual void wake() = 0;

    // In the screen's own pixels, as every size and position the layer keeps.
    virtual SIZEL screenSize() = 0;
    // SV_CXSIZEBORDER, SV_CYSIZEBORDER, SV_CXDLGFRAME, SV_CYDLGFRAME,
    // SV_CYTITLEBAR, SV_CYMENU, SV_CXICON, SV_CYICON; 0 for anything unknown.
    virtual LONG systemValue(LONG index) = 0;
    // Average character width and character height of the dialog font, pixels.
    virtual SIZEL dialogCharSize() = 0;

    virtual void alarm(ULONG type) = 0;
    virtual void beep(ULONG hertz, ULONG milliseconds) = 0;

    // The program changed the system clipboard: its text, or no text at all.
    virtual void publishClipboard(const std::optional<std::string>& text) = 0;
    // Whether a new clipboard viewer is notified at once on registration.
    virtual bool notifiesViewerOnRegistration() { return false; }

    // Modal services: show the native part and return at once (or after the
    // user finished, for a part that blocks), calling the callback once when
    // the user finished. Null when the part cannot be shown.
    virtual std::unique_ptr<ModalPart> showMessageBox(const MessageBoxSpec& box,
                                                      std::function<void(ULONG answer)> answered) = 0;
    // chosen: the fully qualified name, or nothing when cancelled.
    virtual std::unique_ptr<ModalPart> showFileDialog(
        const FileDialogSpec& dialog, std::function<void(std::optional<std::string> chosen)> chosen) = 0;

    // Runs a drag until the drop or the cancel; ended(DO_COPY or 0 when
    // cancelled). A host whose drag blocks calls ended before it returns.
    virtual std::unique_ptr<ModalPart> startDrag(const DragSpec& drag, std::function<void(USHORT operation)> ended) = 0;

    // A job on the default printer destination, or null when there is none
    // that accepts one now.
    virtual std::unique_ptr<PrintJob> openPrinter() = 0;

    // Another program's windows. The window of another program that has the
    // input focus now (X11: the window manager's active window), or nothing
    // when one of ours has it or none is known.
    virtual std::optional<std::uint64_t> foreignFocusWindow() { return std::nullopt; }
    // Asks the window manager to activate that window, as a task bar would;
    // false when the request could not be made.
    virtual bool activateForeignWindow(std::uint64_t window) {
        (void)window;
        return false;
    }

    // The help viewer, under the help instance's title and with the icon of
    // the window the help is for (an empty png: the host's own).
    virtual void showHelp(const std::string& windowTitle, const HelpPanel& panel, const Image& icon) = 0;
    // Folders to look for a help library in, in order.
    virtual std::vector<std::string> helpSearchPath() = 0;
};

void SetHost(Host* host);
Host& CurrentHost();
bool HasHost();

// Dispatches the posted messages waiting in the queue, as a nested message
// loop would; a WM_QUIT stays queued for the loop that owns it. A host calls
// it while one of its own modal components (message box, file dialog) runs a
// native loop, so the program keeps receiving its posted messages.
void DispatchPending();

// What the host reports to the layer. Each call runs the layer's reaction
// (sent messages) before it returns; nothing here is ever queued by the host.
namespace input {
// The window manager or the user moved or resized a top-level frame.
void FramePlaced(HWND frame, LONG x, LONG y, LONG cx, LONG cy);
// The user minimised, maximised or restored a frame: SWP_MINIMIZE, SWP_MAXIMIZE, SWP_RESTORE.
void FrameStateChanged(HWND frame, ULONG state);
// The user asked to close a frame (title bar button, window manager, system menu).
void CloseRequested(HWND frame);
// An action-bar item opened its pull-down (also an empty one), by mouse or keyboard.
void MenuOpened(HWND menu, USHORT itemId);
// A pull-down item was chosen.
void MenuItemChosen(HWND menu, USHORT itemId);
void ButtonClicked(HWND button);
// A clipboard key in an edit: MLM_COPY, MLM_CUT or MLM_PASTE (an entry field:
// EM_COPY, EM_CUT or EM_PASTE), sent to the edit as the program would send it.
void EditCommand(HWND edit, ULONG msg);
// The drag gesture on hwnd: button 2 held and moved past the drag distance.
void DragGesture(HWND hwnd);
// A key that a dialog turns into a command: DID_OK (Enter) or DID_CANCEL (Esc).
void DialogKey(HWND focus, USHORT command);
// F1 with the input focus on hwnd (or on the menu item itemId when non-zero).
void HelpKey(HWND focus, USHORT menuItemId);
// Native focus moved to hwnd; NULLHANDLE when it went to another program.
void FocusChanged(HWND hwnd);
// Another program changed the clipboard: its text, or no text.
void ClipboardChanged(const std::optional<std::string>& text);
// The desktop session asks applications to save their state.
void SaveRequested();
// The session ends the program from outside (a terminating signal: logout,
// kill, Ctrl+C): it ends as a close does, its loop taking WM_QUIT while the
// windows still exist, so they save their state once.
void EndRequested();
// The desktop went away, and the native windows with it: the windows let go
// of their peers, so nothing asks the toolkit to show anything again, and may
// still save their state. The host ends the process afterwards.
void DisplayLost();
// Another program posts msg to the application's main window (the client of
// its task-list frame), as it would post to the window's handle. False when
// there is no main window.
bool PostedToMainWindow(ULONG msg, MPARAM mp1, MPARAM mp2);
enum class PostOutcome { Posted, NoMainWindow, Busy };
// The same for a message that may open a modal window (a dialog, a message
// box): refused as Busy, and not posted, while a modal window is open or a
// message of msg's number or of any number in opening (all that may open one)
// still waits for the main window, so that other programs can never stack one
// modal window on another.
PostOutcome PostedToMainWindowUnlessBusy(ULONG msg, MPARAM mp1, MPARAM mp2, std::span<const ULONG> opening);
}  // namespace input

// The text of the main window's control id, read as another program reads a
// window's text; nothing when there is no such window.
std::optional<std::string> MainWindowItemText(USHORT id);

}  // namespace pm
