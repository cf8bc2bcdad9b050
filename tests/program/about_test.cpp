// SPDX-License-Identifier: GPL-3.0-or-later
// The About dialog as the user meets it: opened by the "~About" pull-down,
// run modally, closed by its OK button only; and the text colours that come
// with the fixed grounds of the dialogs.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "res/resources.h"
#include "tests/program/program_fixture.h"

namespace {

const pm::PointerResource& Pointer(USHORT id)
{
    for (const pm::PointerResource& p : kPrvnResources.pointers)
        if (p.id == id)
            return p;
    throw std::runtime_error("no pointer " + std::to_string(id));
}

using About = ProgramTest;

TEST_F(About, OpensOnEveryOpeningAndClosesOnlyOnOk)
{
    int opened = 0;
    bool mainDisabledWhileOpen = false;
    auto expectOpen = [&](const char* after) {
        host.then([&, after] {
            HWND about = host.topLevel(IDD_ABOUT);
            EXPECT_NE(about, NULLHANDLE) << "still open after " << after;
        });
    };
    for (int round = 0; round < 2; ++round) {
        host.openMenu(IDM_ABOUT);
        host.then([&] {
            if (host.topLevel(IDD_ABOUT) != NULLHANDLE)
                ++opened;
            mainDisabledWhileOpen = !WinIsWindowEnabled(Frame());
        });
        host.pressEsc();
        expectOpen("Esc");
        host.pressEnter();
        expectOpen("Enter");
        host.clickButton(IDD_ABOUT, IDC_PICTURE);
        expectOpen("the picture");
        host.then([&] { WinSendMsg(host.topLevel(IDD_ABOUT), WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID); });
        expectOpen("DID_CANCEL");
        host.clickButton(IDD_ABOUT, IDC_ABOUT_OK);
        host.then([&] {
            EXPECT_EQ(host.topLevel(IDD_ABOUT), NULLHANDLE) << "closed by OK";
            EXPECT_EQ(host.windowById(IDD_ABOUT, HWND_DESKTOP), NULLHANDLE) << "and destroyed";
            EXPECT_TRUE(WinIsWindowEnabled(Frame())) << "the modal loop has ended";
        });
    }

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(mainDisabledWhileOpen);
    EXPECT_EQ(host.inputsRefused, 0);
}

// The main frame waits for the About dialog: a close request to it is
// ignored and brings the dialog to the front; once About is closed, the same
// request ends the program.
TEST_F(About, ACloseRequestToTheWaitingMainWindowBringsAboutToTheFront)
{
    int activationsBefore = 0;
    bool survived = false;
    host.openMenu(IDM_ABOUT);
    host.then([&] { activationsBefore = host.peer(host.topLevel(IDD_ABOUT))->activations; });
    host.closeFrame(IDD_MAIN);
    host.then([&] {
        survived = true;
        const HWND about = host.topLevel(IDD_ABOUT);
        ASSERT_NE(about, NULLHANDLE) << "About still open";
        EXPECT_TRUE(WinIsWindowVisible(Frame()));
        EXPECT_GT(host.peer(about)->activations, activationsBefore);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), about);
        EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), about);
    });
    host.clickButton(IDD_ABOUT, IDC_ABOUT_OK);
    host.closeFrame(IDD_MAIN);
    host.then([] { ADD_FAILURE() << "the close request after About had closed did not end the program"; });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(survived) << "the first close request ended the program while About was open";
    EXPECT_EQ(host.pendingSteps(), 1u);
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(About, IsOwnedByTheMainFrameWithIcon257AndNoTitleBar)
{
    host.openMenu(IDM_ABOUT);
    host.then([&] {
        HWND about = host.topLevel(IDD_ABOUT);
        ASSERT_NE(about, NULLHANDLE);
        EXPECT_EQ(WinQueryWindow(about, QW_OWNER), Frame());
        sim::SimPeer* peer = host.peer(about);
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->text, "About Parvane");
        EXPECT_EQ(peer->peerSpec.frameFlags & (FCF_TITLEBAR | FCF_SYSMENU), 0u);
        ASSERT_TRUE(peer->icon.has_value());
        EXPECT_EQ(peer->icon->png.data(), Pointer(IDD_ABOUT).png.data());
        EXPECT_EQ(WinWindowFromID(about, FID_MENU), NULLHANDLE);

        sim::SimPeer* picture = host.peer(WinWindowFromID(about, IDC_PICTURE));
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(picture->peerSpec.bitmap.has_value());
        EXPECT_EQ(picture->peerSpec.bitmap->png.data(), kPrvnResources.bitmaps[0].png.data());
        EXPECT_EQ(picture->peerSpec.bitmap->description, "Parvane butterfly");
    });
    host.clickButton(IDD_ABOUT, IDC_ABOUT_OK);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(host.stepsRun, 3);
}

double Luminance(LONG rgb)
{
    auto channel = [](LONG c) {
        const double v = static_cast<double>(c & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

double Contrast(LONG a, LONG b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whatever the desktop theme, a control whose ground the templates fix draws
// its text in a colour fixed with it, one that reads well on that ground.
TEST_F(About, EveryFixedGroundCarriesAReadableTextColour)
{
    std::vector<std::string> seen;
    host.openMenu(IDM_ABOUT);
    host.then([&] {
        const HWND prompt = WinLoadDlg(HWND_DESKTOP, Frame(), nullptr, 0, IDD_AUTOPROMPT, nullptr);
        ASSERT_NE(prompt, NULLHANDLE);
        for (HWND hwnd : host.windows()) {
            const pm::PeerSpec& made = host.peer(hwnd)->peerSpec;
            if (made.background == pm::kNoColor)
                continue;
            const std::string what = made.windowClass + " " + std::to_string(made.id) + " \"" + made.text + "\"";
            seen.push_back(what);
            ASSERT_NE(made.foreground, pm::kNoColor) << what;
            EXPECT_GE(Contrast(made.foreground, made.background), 7.0) << what;
        }
        WinDestroyWindow(prompt);
    });
    host.clickButton(IDD_ABOUT, IDC_ABOUT_OK);

    EXPECT_EQ(RunProgram(), 0);

    // The text control, the About dialog, and the Auto-Prompt dialog with its
    // two buttons and its add-spaces check box.
    EXPECT_EQ(seen.size(), 6u) << ::testing::PrintToString(seen);
}

// The shell's one suggestion for the process, which the main window was given
// first: a title bar (20) in from the top-left corner; the dialog is 450 x 374
// pixels. Every opening lands in the same place.
TEST_F(About, IsPlacedAtTheShellsSuggestionPulledOntoTheScreenEveryTime)
{
    struct Case {
        SIZEL screen;
        LONG x, y;
    };
    for (const Case& c : {Case{{1024, 768}, 20, 768 - 20 - 512}, Case{{460, 380}, 460 - 450, 380 - 374}}) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        ResetProgramState();
        sim::SimHost small(c.screen);
        SWP placed[3]{};
        for (SWP& opening : placed) {
            small.openMenu(IDM_ABOUT);
            small.then([&] { WinQueryWindowPos(small.topLevel(IDD_ABOUT), &opening); });
            small.then([&] { small.doClickButton(IDD_ABOUT, IDC_ABOUT_OK); });
        }

        EXPECT_EQ(RunProgram(small), 0);

        for (const SWP& opening : placed) {
            EXPECT_EQ(opening.x, c.x);
            EXPECT_EQ(opening.y, c.y);
            EXPECT_EQ(opening.cx, 450);
            EXPECT_EQ(opening.cy, 374);
        }
    }
}

}  // namespace
