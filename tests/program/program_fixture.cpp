// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/program/program_fixture.h"

#include <cstring>
#include <fstream>
#include <random>

#include "app/entry.h"
#include "res/resources.h"

// Runs the real program inside one process against a simulated desktop, with a private temporary
// folder as the current folder. Tests queue steps on a SimHost first; RunProgram() then installs
// the host and calls PrvnMain(), inside which the steps run. The lookups chain from Frame() to
// Dialog() to Text() and start at desktop_, which RunProgram() points at the chosen desktop and
// sets back to `host` afterwards. The profile helpers open "PRVN.INI" by its bare name, so they
// rely on the current folder set here. The destructor unbinds the resources and leaves the folder
// before deleting it.
ProgramTest::ProgramTest()
{
    previousFolder_ = std::filesystem::current_path();
    std::random_device random;
    folder = std::filesystem::temp_directory_path() /
             ("prvn-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    ResetProgramState();
    pm::BindResources(&kPrvnResources);
    // As the real desktop: a new clipboard viewer is told of the clipboard at once.
    host.notifiesViewer = true;
}

ProgramTest::~ProgramTest()
{
    pm::BindResources(nullptr);
    std::filesystem::current_path(previousFolder_);
    std::error_code ignored;
    // Gives the owner full access first, in case a test took it away: remove_all() could not list
    // the folder otherwise. Errors go into `ignored` because an exception leaving a destructor
    // would end the whole test process.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder, ignored);
}

int ProgramTest::RunProgram()
{
    return RunProgram(host, host);
}

int ProgramTest::RunProgram(sim::SimHost& desktop)
{
    return RunProgram(desktop, desktop);
}

// A SimHost argument matches the SimHost& overload exactly, so this one serves hosts of other
// types. The lookups stay on `host`, whatever passes through the forwarding one.
int ProgramTest::RunProgram(pm::Host& throughToHost)
{
    return RunProgram(host, throughToHost);
}

int ProgramTest::RunProgram(sim::SimHost& desktop, pm::Host& through)
{
    desktop_ = &desktop;
    sim::ScopedHost installed(through);
    const int status = PrvnMain();
    // The caller's desktop may be a local object that is soon gone, so later lookups must not
    // reach it.
    desktop_ = &host;
    return status;
}

void ProgramTest::InstallHelpLibrary()
{
    // The temporary stream is closed at the end of this statement, so the library is complete on
    // disk before the program can look for it.
    std::ofstream("PRVN.HLP") << ".title Parvane Help\n"
                                 ".panel 1 Contents\n"
                                 "What the program does.\n"
                                 ".panel 2050 Using the main window\n"
                                 "The window shows the clipboard's text.\n";
    host.helpFolders = {folder.string()};
}

// A profile that cannot be opened, a missing value, an empty value and a failed read all give
// nothing.
std::optional<std::vector<unsigned char>> ProgramTest::StoredValue() const
{
    HINI hini = PrfOpenProfile(NULLHANDLE, "PRVN.INI");
    if (hini == NULLHANDLE)
        return std::nullopt;
    ULONG cb = 0;
    std::optional<std::vector<unsigned char>> value;
    if (PrfQueryProfileSize(hini, "PRVN", "WINPOS", &cb) && cb > 0) {
        std::vector<unsigned char> bytes(cb);
        if (PrfQueryProfileData(hini, "PRVN", "WINPOS", bytes.data(), &cb))
            value = bytes;
    }
    PrfCloseProfile(hini);
    return value;
}

void ProgramTest::StoreValue(const std::vector<unsigned char>& bytes) const
{
    HINI hini = PrfOpenProfile(NULLHANDLE, "PRVN.INI");
    // Leaves this function only; the calling test goes on with the failure recorded.
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileData(hini, "PRVN", "WINPOS", bytes.data(), static_cast<ULONG>(bytes.size())));
    PrfCloseProfile(hini);
}

void ProgramTest::StoreRecord(const WinPosRecord& record) const
{
    std::vector<unsigned char> bytes(sizeof(record));
    std::memcpy(bytes.data(), &record, sizeof(record));
    StoreValue(bytes);
}

// A wrong size fails the test but still yields a record: the shorter length is copied, and
// whatever the bytes do not reach stays zero.
WinPosRecord ProgramTest::RecordFrom(const std::vector<unsigned char>& bytes)
{
    WinPosRecord record{};
    EXPECT_EQ(bytes.size(), sizeof(record));
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(record)));
    return record;
}

HWND ProgramTest::Frame() const
{
    return desktop_->windowById(IDD_MAIN, HWND_DESKTOP);
}

HWND ProgramTest::Dialog() const
{
    return WinWindowFromID(Frame(), FID_CLIENT);
}

HWND ProgramTest::Text() const
{
    return WinWindowFromID(Dialog(), IDC_TEXT);
}

sim::SimPeer& ProgramTest::FramePeer() const
{
    sim::SimPeer* peer = desktop_->peer(Frame());
    EXPECT_NE(peer, nullptr);
    return *peer;
}

sim::SimPeer& ProgramTest::TextPeer() const
{
    sim::SimPeer* peer = desktop_->peer(Text());
    EXPECT_NE(peer, nullptr);
    return *peer;
}

// Without a text control a marker comes back, so a comparison fails with a readable message.
std::string ProgramTest::TextShown() const
{
    sim::SimPeer* peer = desktop_->peer(Text());
    return peer && peer->store ? peer->store->text() : std::string("<no text control>");
}

// A missing menu or item also gives false, so only true proves that the item exists.
bool ProgramTest::Checked(USHORT menuItem) const
{
    sim::SimPeer* menu = desktop_->peer(WinWindowFromID(Frame(), FID_MENU));
    if (!menu)
        return false;
    std::optional<USHORT> attr = menu->itemAttr(menuItem);
    return attr && (*attr & MIA_CHECKED);
}

SWP ProgramTest::PositionOf(HWND hwnd) const
{
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
}

ProgramTest::Snapshot ProgramTest::TakeSnapshot() const
{
    Snapshot s;
    s.text = TextShown();
    s.readOnly = Checked(IDM_READONLY);
    s.wordWrap = Checked(IDM_WORDWRAP);
    s.append = Checked(IDM_APPEND);
    s.autoPrompt = Checked(IDM_AUTOPROMPT);
    s.minimize = Checked(IDM_MINIMIZE);
    s.addSpaces = Checked(IDM_ADDSPACES);
    s.fAppend = fAppendActive;
    s.fAutoPrompt = fAutoPromptActive;
    s.fSeparator = fSeparatorActive;
    return s;
}

// The lambda looks Dialog() up when the step runs, since no window exists yet while the script is
// being queued.
void ProgramTest::SendToDialog(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    host.then([this, msg, mp1, mp2] { WinSendMsg(Dialog(), msg, mp1, mp2); });
}

void ProgramTest::ClipboardBeforeStart(const std::optional<std::string>& text)
{
    pm::input::ClipboardChanged(text);
}
