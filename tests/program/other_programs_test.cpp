// SPDX-License-Identifier: GPL-3.0-or-later
// The program's messages as other programs post them: those that may open a
// dialog go through the layer's busy rule, as the session bus posts them, so
// however many come, the program never opens one dialog over another; those
// that only change the text are handled inside the open dialog's loop.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"

namespace {

using pm::input::PostOutcome;

// What the session bus marks as opening a dialog: a save, a prompt, and the
// copy, whose capture prompts in Auto Prompt Mode.
constexpr ULONG kOpening[] = {UM_SAVEFILE, UM_SELECTCOPY, UM_AUTOPROMPT};
constexpr ULONG kTextOnly[] = {UM_FOCUSPASTE, UM_CLEARTEXT, UM_SETWRITABLE, UM_CLEARALL};

class OtherPrograms : public ProgramTest {
protected:
    OtherPrograms()
    {
        InstallHelpLibrary();
        // Auto Prompt Mode on; the command clears the start-up skip, so every capture prompts.
        host.chooseMenuItem(IDM_AUTOPROMPT);
    }

    static PostOutcome Post(ULONG msg)
    {
        return pm::input::PostedToMainWindowUnlessBusy(msg, MPVOID, MPVOID, kOpening);
    }
    // Every message of the interface, the opening ones through the busy rule.
    std::vector<PostOutcome> PostEach(int times)
    {
        std::vector<PostOutcome> outcomes;
        for (int i = 0; i < times; ++i) {
            for (ULONG msg : kOpening)
                outcomes.push_back(Post(msg));
            for (ULONG msg : kTextOnly)
                pm::input::PostedToMainWindow(msg, MPVOID, MPVOID);
        }
        return outcomes;
    }
    int DialogsOpen() const
    {
        int open = host.fileDialogOpen() ? 1 : 0;
        for (HWND hwnd : host.windows())
            if (host.peer(hwnd)->peerSpec.topLevel && WinQueryWindowUShort(hwnd, QWS_ID) == IDD_AUTOPROMPT &&
                WinIsWindowVisible(hwnd))
                ++open;
        return open;
    }
};

TEST_F(OtherPrograms, AFloodOfMessagesOpensOneDialogAndTheTextOnlyOnesRunInsideIt)
{
    std::vector<PostOutcome> first, duringDialog;
    int dialogsDuring = 0;
    std::string textDuring = "unset";
    ClipboardBeforeStart("the text");
    host.then([&] {
        // Before anything is handled: the first of each kind of opening message goes, the rest wait behind it.
        first = PostEach(100);
    });
    host.then([&] {
        // The first one opened its dialog; the text-only messages ran inside its loop.
        dialogsDuring = DialogsOpen();
        textDuring = TextShown();
        duringDialog = PostEach(100);
    });
    host.then([&] { dialogsDuring = std::max(dialogsDuring, DialogsOpen()); });
    host.cancelFileDialog();
    host.then([&] {
        // The file dialog was the one dialog: once it is closed, nothing else opens.
        EXPECT_EQ(DialogsOpen(), 0);
        EXPECT_EQ(Post(UM_AUTOPROMPT), PostOutcome::Posted);
    });
    host.then([&] {
        EXPECT_EQ(DialogsOpen(), 1) << "a prompt again, once nothing is open";
        pm::input::CloseRequested(host.topLevel(IDD_AUTOPROMPT));
    });

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(std::count(first.begin(), first.end(), PostOutcome::Posted), 1)
        << "only the first; any other would open its dialog inside the first one's";
    EXPECT_EQ(first.front(), PostOutcome::Posted);
    EXPECT_EQ(std::count(duringDialog.begin(), duringDialog.end(), PostOutcome::Busy), 300);
    EXPECT_EQ(dialogsDuring, 1);
    EXPECT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(textDuring, "") << "the paste and clear messages ran inside the file dialog's loop, a clear last";
    EXPECT_EQ(host.inputsRefused, 0);
}

}  // namespace
