// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/sim/sim_host.h"

#include <algorithm>

#include "pm/queue.h"

namespace sim {

namespace {

bool IsEdit(const std::string& windowClass) {
    return windowClass == WC_MLE || windowClass == WC_ENTRYFIELD;
}

// Items is std::vector<pm::MenuItem>, const or not.
template <typename Items>
auto* FindItem(Items& items, USHORT id) {
    for (auto& item : items) {
        if (item.id == id) return &item;
        if (auto* found = FindItem(item.submenu, id)) return found;
    }
    return static_cast<decltype(&items.front())>(nullptr);
}

}  // namespace

// ------------------------------------------------------------------ peers

SimPeer::SimPeer(SimHost& host, const pm::PeerSpec& created)
    : peerSpec(created), text(created.text), menu(created.menu), host_(&host) {
    if (IsEdit(peerSpec.windowClass)) store.emplace();
    host.peers_.push_back(this);
}

SimPeer::~SimPeer() {
    if (!host_) return;
    auto& peers = host_->peers_;
    peers.erase(std::remove(peers.begin(), peers.end(), this), peers.end());
    if (host_->peerFocus_ == peerSpec.hwnd) host_->peerFocus_ = NULLHANDLE;
}

void SimPeer::place(LONG newX, LONG newY, LONG newCx, LONG newCy, LONG parentHeight) {
    x = newX;
    y = newY;
    cx = newCx;
    cy = newCy;
    native = NativeRect{newX, parentHeight - newY - newCy, newCx, newCy};
    ++placements;
}

void SimPeer::setFocus() {
    if (host_) host_->peerFocus_ = peerSpec.hwnd;
}

void SimPeer::activate() {
    ++activations;
    if (host_) host_->foreignFocus.reset();
}

void SimPeer::setItemAttr(USHORT id, USHORT attr) {
    if (pm::MenuItem* item = FindItem(menu, id)) item->attr = attr;
}

std::optional<USHORT> SimPeer::itemAttr(USHORT id) const {
    const pm::MenuItem* item = FindItem(menu, id);
    return item ? std::optional<USHORT>(item->attr) : std::nullopt;
}

// ------------------------------------------------------------------ host

SimHost::SimHost(SIZEL screenSize)
    : screen(screenSize), systemValues{{SV_CXSIZEBORDER, 4}, {SV_CYSIZEBORDER, 4}, {SV_CXDLGFRAME, 3},
                                       {SV_CYDLGFRAME, 3},   {SV_CYTITLEBAR, 20},  {SV_CYMENU, 20},
                                       {SV_CXICON, 32},      {SV_CYICON, 32}} {}

SimHost::~SimHost() {
    for (SimPeer* p : peers_) p->host_ = nullptr;
}

bool SimHost::start() {
    ++starts;
    return desktopAvailable;
}

void SimHost::stop() {
    ++stops;
}

std::unique_ptr<pm::WindowPeer> SimHost::createPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer*) {
    return std::make_unique<SimPeer>(*this, peerSpec);
}

void SimHost::waitForInput() {
    if (script_.empty()) {
        scriptExhausted = true;
        ++quitsPosted;
        WinPostQueueMsg(pm::CurrentQueue(), WM_QUIT, MPVOID, MPVOID);
        return;
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    ++stepsRun;
    step();
}

LONG SimHost::systemValue(LONG index) {
    const auto found = systemValues.find(index);
    return found == systemValues.end() ? 0 : found->second;
}

void SimHost::showHelp(const std::string& windowTitle, const pm::HelpPanel& panel, const pm::Image& icon) {
    helpShown.push_back(ShownHelp{windowTitle, panel, icon});
}

// ------------------------------------------------------------------ modal parts

class SimHost::Part final : public pm::ModalPart {
public:
    Part(SimHost& host, int id) : host_(host), id_(id) {}
    ~Part() override { host_.forgetPart(id_); }

private:
    SimHost& host_;
    int id_;
};

void SimHost::forgetPart(int id) {
    openBoxes_.forget(id);
    openFileDialogs_.forget(id);
    openDrags_.forget(id);
}

std::unique_ptr<pm::ModalPart> SimHost::showMessageBox(const pm::MessageBoxSpec& box,
                                                       std::function<void(ULONG)> answered) {
    if (messageBoxFails) return nullptr;
    messageBoxes.push_back(box);
    const int id = nextPartId_++;
    openBoxes_.open(id, box, std::move(answered));
    return std::make_unique<Part>(*this, id);
}

std::unique_ptr<pm::ModalPart> SimHost::showFileDialog(const pm::FileDialogSpec& dialog,
                                                       std::function<void(std::optional<std::string>)> chosen) {
    if (fileDialogFails) return nullptr;
    fileDialogs.push_back(dialog);
    const int id = nextPartId_++;
    openFileDialogs_.open(id, {}, std::move(chosen));
    return std::make_unique<Part>(*this, id);
}

namespace {

class SimPrintJob final : public pm::PrintJob {
public:
    SimPrintJob(std::vector<PrintedJob>& jobs, bool refuses) : jobs_(jobs), index_(jobs.size()), refuses_(refuses) {
        jobs.emplace_back();
    }
    bool write(std::string_view bytes) override {
        jobs_[index_].bytes.append(bytes);
        return true;
    }
    bool finish() override {
        jobs_[index_].finished = !refuses_;
        return !refuses_;
    }

private:
    std::vector<PrintedJob>& jobs_;
    std::size_t index_;
    bool refuses_;
};

}  // namespace

std::unique_ptr<pm::PrintJob> SimHost::openPrinter() {
    if (!printerAvailable) return nullptr;
    return std::make_unique<SimPrintJob>(printJobs, printerRefusesJob);
}

std::unique_ptr<pm::ModalPart> SimHost::startDrag(const pm::DragSpec& drag, std::function<void(USHORT)> ended) {
    drags.push_back(drag);
    const int id = nextPartId_++;
    openDrags_.open(id, {}, std::move(ended));
    return std::make_unique<Part>(*this, id);
}

void SimHost::doEndDrag(USHORT operation) {
    if (!openDrags_.answer(operation)) ++inputsRefused;
}

bool SimHost::activateForeignWindow(std::uint64_t window) {
    foreignActivations.push_back(window);
    foreignFocus = window;
    return true;
}

void SimHost::doAnswerMessageBox(ULONG answer) {
    if (!openBoxes_.answer(answer)) ++inputsRefused;
}

void SimHost::doFileDialogAnswer(std::optional<std::string> chosen) {
    if (!openFileDialogs_.answer(std::move(chosen))) ++inputsRefused;
}

// ------------------------------------------------------------------ lookups

std::vector<HWND> SimHost::windows() const {
    std::vector<HWND> all;
    for (auto it = peers_.rbegin(); it != peers_.rend(); ++it) all.push_back((*it)->peerSpec.hwnd);
    return all;
}

HWND SimHost::windowById(USHORT id, HWND parent) const {
    for (HWND hwnd : windows()) {
        if (WinQueryWindowUShort(hwnd, QWS_ID) != id) continue;
        if (parent == NULLHANDLE || WinQueryWindow(hwnd, QW_PARENT) == parent) return hwnd;
    }
    return NULLHANDLE;
}

HWND SimHost::windowByClass(std::string_view windowClass) const {
    for (HWND hwnd : windows())
        if (peer(hwnd)->peerSpec.windowClass == windowClass) return hwnd;
    return NULLHANDLE;
}

HWND SimHost::windowByTitle(std::string_view title) const {
    for (HWND hwnd : windows())
        if (peer(hwnd)->text == title) return hwnd;
    return NULLHANDLE;
}

HWND SimHost::topLevel(USHORT id) const {
    for (HWND hwnd : windows())
        if (peer(hwnd)->peerSpec.topLevel && WinQueryWindowUShort(hwnd, QWS_ID) == id && WinIsWindowVisible(hwnd))
            return hwnd;
    return NULLHANDLE;
}

SimPeer* SimHost::peer(HWND hwnd) const {
    for (SimPeer* p : peers_)
        if (p->peerSpec.hwnd == hwnd) return p;
    return nullptr;
}

bool SimHost::reachable(HWND hwnd) const {
    if (!WinIsWindowVisible(hwnd)) return false;
    for (HWND w = hwnd; w != NULLHANDLE && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
        if (!WinIsWindowEnabled(w)) return false;
    return true;
}

bool SimHost::userReaches(HWND hwnd) {
    if (hwnd != NULLHANDLE && reachable(hwnd)) return true;
    ++inputsRefused;
    return false;
}

HWND SimHost::menuWithItem(USHORT itemId) const {
    for (HWND hwnd : windows()) {
        const SimPeer* p = peer(hwnd);
        if (p->peerSpec.windowClass == WC_MENU && p->itemAttr(itemId)) return hwnd;
    }
    return NULLHANDLE;
}

// ------------------------------------------------------------------ the user

void SimHost::then(Step step) {
    script_.push_back(std::move(step));
}

void SimHost::doChooseMenuItem(USHORT itemId) {
    const HWND menu = menuWithItem(itemId);
    if (userReaches(menu)) pm::input::MenuItemChosen(menu, itemId);
}

void SimHost::doOpenMenu(USHORT actionBarItemId) {
    const HWND menu = menuWithItem(actionBarItemId);
    if (userReaches(menu)) pm::input::MenuOpened(menu, actionBarItemId);
}

void SimHost::doClickButton(USHORT dialogId, USHORT buttonId) {
    const HWND dialog = topLevel(dialogId);
    const HWND button = dialog ? windowById(buttonId, dialog) : NULLHANDLE;
    if (userReaches(button)) pm::input::ButtonClicked(button);
}

void SimHost::doTypeText(const std::string& typed) {
    SimPeer* p = peer(WinQueryFocus(HWND_DESKTOP));
    if (!p || !p->store || p->readOnly || !reachable(p->peerSpec.hwnd)) {
        ++inputsRefused;
        return;
    }
    pm::StringTextStore& s = *p->store;
    const std::size_t from = std::min(s.anchor(), s.cursor());
    const std::size_t to = std::max(s.anchor(), s.cursor());
    // A native edit takes no more than its limit allows.
    const std::size_t room =
        p->textLimit ? *p->textLimit - std::min(*p->textLimit, s.size() - (to - from)) : typed.size();
    s.replace(from, to, typed.substr(0, pm::Utf8Boundary(typed, room)));
}

// The window manager has already moved the native window when it reports.
void SimHost::doPlaceFrame(HWND frame, LONG newX, LONG newY, LONG newCx, LONG newCy) {
    if (SimPeer* p = peer(frame)) p->place(newX, newY, newCx, newCy, screen.cy);
    pm::input::FramePlaced(frame, newX, newY, newCx, newCy);
}

void SimHost::doFrameState(HWND frame, ULONG state) {
    if (SimPeer* p = peer(frame)) p->windowState = state == SWP_RESTORE ? 0 : state;
    pm::input::FrameStateChanged(frame, state);
}

void SimHost::chooseMenuItem(USHORT itemId) {
    then([this, itemId] { doChooseMenuItem(itemId); });
}

void SimHost::openMenu(USHORT actionBarItemId) {
    then([this, actionBarItemId] { doOpenMenu(actionBarItemId); });
}

void SimHost::clickButton(USHORT dialogId, USHORT buttonId) {
    then([this, dialogId, buttonId] { doClickButton(dialogId, buttonId); });
}

// Keys go to the innermost modal part first, as a native box or dialog takes them.
void SimHost::pressEsc() {
    then([this] {
        if (!openBoxes_.empty())
            doAnswerMessageBox(openBoxes_.innermost().escapeButton);
        else if (!openFileDialogs_.empty())
            doFileDialogAnswer(std::nullopt);
        else
            pm::input::DialogKey(WinQueryFocus(HWND_DESKTOP), DID_CANCEL);
    });
}

void SimHost::pressEnter() {
    then([this] {
        if (!openBoxes_.empty())
            doAnswerMessageBox(openBoxes_.innermost().defaultButton);
        else
            pm::input::DialogKey(WinQueryFocus(HWND_DESKTOP), DID_OK);
    });
}

void SimHost::answerMessageBox(ULONG answer) {
    then([this, answer] { doAnswerMessageBox(answer); });
}

void SimHost::chooseFile(std::string fullName) {
    then([this, fullName = std::move(fullName)] { doFileDialogAnswer(fullName); });
}

void SimHost::dragFrom(USHORT windowId) {
    then([this, windowId] {
        const HWND hwnd = windowById(windowId);
        if (userReaches(hwnd)) pm::input::DragGesture(hwnd);
    });
}

void SimHost::drop() {
    then([this] { doEndDrag(DO_COPY); });
}

void SimHost::cancelDrag() {
    then([this] { doEndDrag(0); });
}

void SimHost::cancelFileDialog() {
    then([this] { doFileDialogAnswer(std::nullopt); });
}

void SimHost::typeText(std::string typed) {
    then([this, typed = std::move(typed)] { doTypeText(typed); });
}

void SimHost::pressClipboardKey(ULONG msg) {
    then([this, msg] {
        const HWND focus = WinQueryFocus(HWND_DESKTOP);
        if (userReaches(focus)) pm::input::EditCommand(focus, msg);
    });
}

void SimHost::placeFrame(USHORT frameId, LONG newX, LONG newY, LONG newCx, LONG newCy) {
    then([=, this] { doPlaceFrame(topLevel(frameId), newX, newY, newCx, newCy); });
}

void SimHost::minimizeFrame(USHORT frameId) {
    then([this, frameId] { doFrameState(topLevel(frameId), SWP_MINIMIZE); });
}

void SimHost::maximizeFrame(USHORT frameId) {
    then([this, frameId] { doFrameState(topLevel(frameId), SWP_MAXIMIZE); });
}

void SimHost::restoreFrame(USHORT frameId) {
    then([this, frameId] { doFrameState(topLevel(frameId), SWP_RESTORE); });
}

void SimHost::closeFrame(USHORT frameId) {
    then([this, frameId] { pm::input::CloseRequested(topLevel(frameId)); });
}

void SimHost::pressF1(USHORT menuItemId) {
    then([menuItemId] { pm::input::HelpKey(WinQueryFocus(HWND_DESKTOP), menuItemId); });
}

void SimHost::clipboardSetText(std::string clipText) {
    then([clipText = std::move(clipText)] { pm::input::ClipboardChanged(clipText); });
}

void SimHost::clipboardSetNonText() {
    then([] { pm::input::ClipboardChanged(std::nullopt); });
}

void SimHost::focusOtherProgram(std::uint64_t window) {
    then([this, window] {
        foreignFocus = window;
        pm::input::FocusChanged(NULLHANDLE);
    });
}

}  // namespace sim
