// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated desktop for tests: no display, a screen of a chosen size, peers
// that record what the layer told them, recorders for sounds, help and the
// clipboard, and a scripted user whose steps run one per waitForInput().
//
// System values (fixed unless a test sets systemValues): size border 4 x 4,
// dialog frame 3 x 3, title bar 20, menu 20, icon 32 x 32; dialog characters
// 8 x 16 pixels; screen 1024 x 768.
//
// When the script is exhausted, waitForInput() records it and posts WM_QUIT
// to the program's queue, so every loop ends and no test hangs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pm/host.h"
#include "pm/mle_text.h"

namespace sim {

class SimHost;

// A rectangle as a toolkit sees it: from the parent's top-left corner, y down.
struct NativeRect {
    LONG left = 0, top = 0, width = 0, height = 0;
    bool operator==(const NativeRect&) const = default;
};

// One window's peer. Tests read the fields; the layer calls the overrides.
class SimPeer final : public pm::WindowPeer {
public:
    SimPeer(SimHost& host, const pm::PeerSpec& peerSpec);
    ~SimPeer() override;
    SimPeer(const SimPeer&) = delete;
    SimPeer& operator=(const SimPeer&) = delete;

    void place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) override;
    void setVisible(bool shown) override { visible = shown; }
    void setEnabled(bool on) override { enabled = on; }
    void setText(const std::string& newText) override { text = newText; }
    void setFocus() override;
    void setWindowState(ULONG state) override { windowState = state; }
    void activate() override;
    void setIcon(const pm::Image& image) override { icon = image; }
    void update() override { ++updates; }
    pm::TextStore* textStore() override { return store ? &*store : nullptr; }
    void setReadOnly(bool on) override { readOnly = on; }
    void setWordWrap(bool on) override { wordWrap = on; }
    void setTextLimit(std::size_t bytes) override { textLimit = bytes; }
    void setChecked(bool on) override { checked = on; }
    void setLabel(const std::string& labelText) override { label = labelText; }
    void setItemAttr(USHORT id, USHORT attr) override;

    // The attributes of a menu item as last told, searching the pull-downs.
    std::optional<USHORT> itemAttr(USHORT id) const;

    pm::PeerSpec peerSpec;  // as created
    bool visible = false;
    bool enabled = true;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // layer coordinates: from the parent's lower-left corner
    NativeRect native;                  // the same, top-left based
    ULONG windowState = 0;              // 0, SWP_MINIMIZE or SWP_MAXIMIZE
    int activations = 0;
    int updates = 0;
    int placements = 0;
    std::optional<pm::Image> icon;  // set; an empty png means the host's default icon
    bool checked = false;
    std::string label;  // the text that labels it in its dialog
    bool readOnly = false;
    bool wordWrap = false;
    std::optional<std::size_t> textLimit;
    std::vector<pm::MenuItem> menu;            // WC_MENU: the items with their current attributes
    std::optional<pm::StringTextStore> store;  // WC_MLE and WC_ENTRYFIELD

private:
    friend class SimHost;
    SimHost* host_;
};

struct ShownHelp {
    std::string windowTitle;
    pm::HelpPanel panel;
    pm::Image icon;
};

// A print job as the printer received it.
struct PrintedJob {
    std::string bytes;
    bool finished = false;
};

class SimHost : public pm::Host {
public:
    using Step = std::function<void()>;

    explicit SimHost(SIZEL screenSize = SIZEL{1024, 768});
    ~SimHost() override;
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // ---- configuration
    SIZEL screen;
    SIZEL dialogChar{8, 16};
    std::map<LONG, LONG> systemValues;
    bool desktopAvailable = true;          // start() answers this
    bool notifiesViewer = false;           // notifiesViewerOnRegistration()
    std::vector<std::string> helpFolders;  // helpSearchPath()
    bool messageBoxFails = false;          // showMessageBox() cannot show a box
    bool fileDialogFails = false;          // showFileDialog() cannot show the dialog
    bool printerAvailable = true;          // openPrinter() finds a destination
    bool printerRefusesJob = false;        // the job's finish() is refused
    // Another program's window that has the input focus; the program's own
    // frame taking activation clears it.
    std::optional<std::uint64_t> foreignFocus;

    // ---- recorders
    std::vector<ULONG> alarms;
    std::vector<std::pair<ULONG, ULONG>> beeps;  // hertz, milliseconds
    std::vector<ShownHelp> helpShown;
    std::vector<std::optional<std::string>> published;  // clipboard texts the program set
    std::vector<pm::MessageBoxSpec> messageBoxes;       // every box shown, in order
    std::vector<pm::FileDialogSpec> fileDialogs;        // every file dialog shown, in order
    std::vector<PrintedJob> printJobs;                  // every job opened on the printer
    std::vector<pm::DragSpec> drags;                    // every drag started
    std::vector<std::uint64_t> foreignActivations;      // other programs' windows the program activated
    int starts = 0;
    int stops = 0;
    int wakes = 0;
    int stepsRun = 0;
    int quitsPosted = 0;    // WM_QUITs posted because the script had run out
    int inputsRefused = 0;  // steps aimed at a window a user could not reach
    bool scriptExhausted = false;

    // ---- the scripted user: each call appends one step
    void then(Step step);
    std::size_t pendingSteps() const { return script_.size(); }
    void chooseMenuItem(USHORT itemId);
    void openMenu(USHORT actionBarItemId);
    void clickButton(USHORT dialogId, USHORT buttonId);
    void pressEsc();
    void pressEnter();
    void typeText(std::string text);    // into the focused edit, replacing its selection, within its limit
    void pressClipboardKey(ULONG msg);  // Ctrl+C, Ctrl+X or Ctrl+V in the focused edit: MLM_COPY, MLM_CUT, MLM_PASTE
    void placeFrame(USHORT frameId, LONG x, LONG y, LONG cx, LONG cy);
    void minimizeFrame(USHORT frameId);
    void maximizeFrame(USHORT frameId);
    void restoreFrame(USHORT frameId);
    void closeFrame(USHORT frameId);
    void pressF1(USHORT menuItemId = 0);      // on the focus, or on a menu item
    void clipboardSetText(std::string text);  // by another program
    void clipboardSetNonText();
    // The user clicks into a window of another program, which takes the focus.
    void focusOtherProgram(std::uint64_t window);
    // The innermost open message box / file dialog; refused when none is open.
    void answerMessageBox(ULONG answer);
    void chooseFile(std::string fullName);
    void cancelFileDialog();
    // The drag gesture on a window (the text control: its id under the main dialog).
    void dragFrom(USHORT windowId);
    // The running drag ends in a drop (copied) or is cancelled.
    void drop();
    void cancelDrag();

    // ---- what the steps do, for use at once (also inside a step)
    void doChooseMenuItem(USHORT itemId);
    void doOpenMenu(USHORT actionBarItemId);
    void doClickButton(USHORT dialogId, USHORT buttonId);
    void doTypeText(const std::string& text);
    void doPlaceFrame(HWND frame, LONG x, LONG y, LONG cx, LONG cy);
    void doFrameState(HWND frame, ULONG state);
    void doAnswerMessageBox(ULONG answer);
    void doFileDialogAnswer(std::optional<std::string> chosen);
    void doEndDrag(USHORT operation);  // DO_COPY for a drop, 0 for a cancel

    bool messageBoxOpen() const { return !openBoxes_.empty(); }
    bool fileDialogOpen() const { return !openFileDialogs_.empty(); }
    bool dragRunning() const { return !openDrags_.empty(); }

    // ---- lookups: live windows that have peers, newest first
    std::vector<HWND> windows() const;
    HWND windowById(USHORT id, HWND parent = NULLHANDLE) const;
    HWND windowByClass(std::string_view windowClass) const;
    HWND windowByTitle(std::string_view title) const;
    // The visible top-level window with that id, newest first.
    HWND topLevel(USHORT id) const;
    SimPeer* peer(HWND hwnd) const;
    // The window whose peer last received setFocus.
    HWND peerFocus() const { return peerFocus_; }

    // ---- pm::Host
    bool start() override;
    void stop() override;
    std::unique_ptr<pm::WindowPeer> createPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent) override;
    void waitForInput() override;
    void wake() override { ++wakes; }
    SIZEL screenSize() override { return screen; }
    LONG systemValue(LONG index) override;
    SIZEL dialogCharSize() override { return dialogChar; }
    void alarm(ULONG type) override { alarms.push_back(type); }
    void beep(ULONG hertz, ULONG milliseconds) override { beeps.emplace_back(hertz, milliseconds); }
    void publishClipboard(const std::optional<std::string>& text) override { published.push_back(text); }
    bool notifiesViewerOnRegistration() override { return notifiesViewer; }
    void showHelp(const std::string& windowTitle, const pm::HelpPanel& panel, const pm::Image& icon) override;
    std::vector<std::string> helpSearchPath() override { return helpFolders; }
    std::unique_ptr<pm::ModalPart> showMessageBox(const pm::MessageBoxSpec& box,
                                                  std::function<void(ULONG)> answered) override;
    std::unique_ptr<pm::ModalPart> showFileDialog(const pm::FileDialogSpec& dialog,
                                                  std::function<void(std::optional<std::string>)> chosen) override;
    std::unique_ptr<pm::PrintJob> openPrinter() override;
    std::unique_ptr<pm::ModalPart> startDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended) override;
    std::optional<std::uint64_t> foreignFocusWindow() override { return foreignFocus; }
    bool activateForeignWindow(std::uint64_t window) override;

private:
    friend class SimPeer;
    // Whether a user could reach hwnd: it and every window above it visible and enabled.
    bool reachable(HWND hwnd) const;
    // reachable(), counting a refused input when it is not.
    bool userReaches(HWND hwnd);
    HWND menuWithItem(USHORT itemId) const;

    // The modal parts of one kind that are open, innermost last, each with
    // what it showed and the layer's callback for its answer.
    template <typename Answer, typename Shown = std::monostate>
    class OpenParts {
    public:
        void open(int id, Shown shown, std::function<void(Answer)> answered) {
            parts_.push_back(Entry{id, std::move(shown), std::move(answered)});
        }
        void forget(int id) {
            std::erase_if(parts_, [id](const Entry& e) { return e.id == id; });
        }
        bool empty() const { return parts_.empty(); }
        const Shown& innermost() const { return parts_.back().shown; }
        // Answers the innermost part; false when none is open.
        bool answer(Answer a) {
            if (parts_.empty()) return false;
            Entry entry = std::move(parts_.back());
            parts_.pop_back();
            entry.answered(std::move(a));
            return true;
        }

    private:
        struct Entry {
            int id;
            Shown shown;
            std::function<void(Answer)> answered;
        };
        std::vector<Entry> parts_;
    };
    class Part;
    void forgetPart(int id);

    OpenParts<ULONG, pm::MessageBoxSpec> openBoxes_;
    OpenParts<std::optional<std::string>> openFileDialogs_;
    OpenParts<USHORT> openDrags_;
    int nextPartId_ = 1;
    std::deque<Step> script_;
    std::vector<SimPeer*> peers_;  // creation order
    HWND peerFocus_ = NULLHANDLE;
};

// Installs a host for the life of the object.
class ScopedHost {
public:
    explicit ScopedHost(pm::Host& host) { pm::SetHost(&host); }
    ~ScopedHost() { pm::SetHost(nullptr); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;
};

}  // namespace sim
