// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands and the private messages of the main dialog, as the user
// sees them: check marks, the text window, the clipboard and the requests the
// capture raises.

#include "tests/program/message_recorder.h"
#include "tests/program/program_fixture.h"

namespace {

// Chooses menu commands and sends private messages in a running program, then checks that check
// marks, global flags, the stored record and the text control agree. Steps are queued on the
// fixture's host and played by Run, which goes through the recorder so that messages to the main
// dialog can be counted. Snapshots are taken between commands, because many of these commands are
// toggles and a later step may undo what an earlier one showed.
class Commands : public ProgramTest {
protected:
    // The host belongs to the base class and is therefore constructed before the recorder that
    // wraps it.
    Commands() : recorder(host)
    {
    }

    // Messages that reached the main dialog so far.
    int Sent(ULONG msg) const
    {
        return recorder.count("dialog256", msg);
    }
    // UM_AUTOPROMPT requests among them.
    int Requests() const
    {
        return Sent(UM_AUTOPROMPT);
    }
    // Tests that count messages have to start the program this way. A run on the bare host would
    // bypass the recorder and leave every count at 0.
    int Run()
    {
        return RunProgram(recorder);
    }

    RecordingHost recorder;
};

// The commands are chosen in order, starting with both switches off. The two flags are the state
// expected after the last one, for the check mark and the global variable alike.
struct ExclusionCase {
    const char* name;
    std::vector<USHORT> commands;
    bool append, autoPrompt;
};

TEST_F(Commands, AppendAndAutoPromptExcludeEachOther)
{
    // Turning one switch on turns the other off, but turning it off again does not bring the other
    // back: auto-prompt, append, append ends with both off.
    const std::vector<ExclusionCase> cases = {
        {"append on", {IDM_APPEND}, true, false},
        {"auto-prompt on", {IDM_AUTOPROMPT}, false, true},
        {"auto-prompt, then append", {IDM_AUTOPROMPT, IDM_APPEND}, true, false},
        {"auto-prompt, append, append off", {IDM_AUTOPROMPT, IDM_APPEND, IDM_APPEND}, false, false},
        {"append, then auto-prompt", {IDM_APPEND, IDM_AUTOPROMPT}, false, true},
        {"append, auto-prompt, auto-prompt off", {IDM_APPEND, IDM_AUTOPROMPT, IDM_AUTOPROMPT}, false, false},
    };
    // All cases share one program run, so each needs a slot that exists before the steps are
    // played.
    std::vector<Snapshot> seen(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (USHORT command : cases[i].commands)
            host.chooseMenuItem(command);
        // The index is captured by value because the step runs long after this loop has ended; a
        // reference to it would dangle by then.
        host.then([&, i] {
            seen[i] = TakeSnapshot();
            // Back to both off for the next case.
            if (fAppendActive)
                host.doChooseMenuItem(IDM_APPEND);
            // Both commands are toggles, so each is chosen only while its flag is set. Choosing
            // one blindly would switch it on and spoil the start of the next case.
            if (fAutoPromptActive)
                host.doChooseMenuItem(IDM_AUTOPROMPT);
        });
    }

    EXPECT_EQ(Run(), 0);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(seen[i].append, cases[i].append);
        EXPECT_EQ(seen[i].fAppend, cases[i].append ? TRUE : FALSE);
        EXPECT_EQ(seen[i].autoPrompt, cases[i].autoPrompt);
        EXPECT_EQ(seen[i].fAutoPrompt, cases[i].autoPrompt ? TRUE : FALSE);
    }
}

TEST_F(Commands, SwitchesToggleTheirCheckMarksAndEffects)
{
    Snapshot on, off;
    bool readOnly = false, wordWrap = false;
    int updatesBefore = 0, updatesAfter = 0;
    SWP frameBefore{}, frameAfter{};
    host.then([&] {
        updatesBefore = TextPeer().updates;
        frameBefore = PositionOf(Frame());
    });
    // The first pass turns the four switches on and the second, identical pass turns them off
    // again, so the state between them has to be saved by the step in the middle.
    for (USHORT command : {IDM_READONLY, IDM_WORDWRAP, IDM_MINIMIZE, IDM_ADDSPACES})
        host.chooseMenuItem(command);
    host.then([&] {
        on = TakeSnapshot();
        readOnly = TextPeer().readOnly;
        wordWrap = TextPeer().wordWrap;
        updatesAfter = TextPeer().updates;
        frameAfter = PositionOf(Frame());
        EXPECT_EQ(WinPos.fMinimizeOnStartup, 1u);
        EXPECT_EQ(WinPos.fAddSpacesToAppend, 1u);
    });
    for (USHORT command : {IDM_READONLY, IDM_WORDWRAP, IDM_MINIMIZE, IDM_ADDSPACES})
        host.chooseMenuItem(command);
    host.then([&] {
        off = TakeSnapshot();
        EXPECT_FALSE(TextPeer().readOnly);
        EXPECT_FALSE(TextPeer().wordWrap);
        EXPECT_EQ(WinPos.fMinimizeOnStartup, 0u);
        EXPECT_EQ(WinPos.fAddSpacesToAppend, 0u);
    });

    EXPECT_EQ(Run(), 0);

    EXPECT_TRUE(on.readOnly && on.wordWrap && on.minimize && on.addSpaces);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(wordWrap);
    EXPECT_GT(updatesAfter, updatesBefore) << "word wrap repaints the text at once";
    EXPECT_EQ(on.fSeparator, TRUE) << "the separator switch works while append mode is off";
    EXPECT_FALSE(on.append);
    // Only the minimize bit is tested, since the other position flags have no bearing on whether
    // the window was minimized.
    EXPECT_EQ(frameAfter.fl & SWP_MINIMIZE, 0u) << "Minimize on Startup leaves the running window alone";
    EXPECT_EQ(frameAfter.cx, frameBefore.cx);
    EXPECT_FALSE(off.readOnly || off.wordWrap || off.minimize || off.addSpaces);
    EXPECT_EQ(off.fSeparator, FALSE);
}

TEST_F(Commands, AutoPromptTurnedOnMakesTheVeryNextCaptureRequestThePrompt)
{
    int before = -1;
    host.then([&] {
        // Start-up leaves the skip set although auto-prompt is off. Unless the command cleared it,
        // the first change after switching on would raise no request.
        EXPECT_EQ(fSkipPrompt, TRUE) << "set at start-up";
        before = Requests();
    });
    host.chooseMenuItem(IDM_AUTOPROMPT);
    host.then([&] { EXPECT_EQ(fSkipPrompt, FALSE); });
    host.clipboardSetText("first change");
    int after = -1;
    host.then([&] { after = Requests(); });
    // The request opens the prompt dialog, which is closed here before the next menu command is
    // chosen. The count has already been taken.
    host.closeFrame(IDD_AUTOPROMPT);
    // Turning it off clears the skip as well.
    host.then([] { fSkipPrompt = TRUE; });
    // The flag was set by hand just before, so finding it FALSE afterwards proves that switching
    // off clears it too.
    host.chooseMenuItem(IDM_AUTOPROMPT);
    host.then([&] { EXPECT_EQ(fSkipPrompt, FALSE); });

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}

TEST_F(Commands, CopyToClipboardPublishesTheWholeTextWithoutARequest)
{
    ClipboardBeforeStart("line one\nline two");
    WinPosRecord record{200, 150, 600, 400, 0, 0, 0, 1, 0, 1, 0, 0};  // auto-prompt on
    StoreRecord(record);
    int before = -1, after = -1;
    std::string text;
    host.then([&] {
        // Start-up may have raised a request already, so the copy is judged by comparing the
        // counts before and after it.
        before = Requests();
        // A partial selection does not matter: the whole text is copied.
        WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(2), MPFROMLONG(4));
    });
    host.chooseMenuItem(IDM_COPYTOCLIP);
    host.then([&] {
        after = Requests();
        text = TextShown();
        EXPECT_EQ(fAutoPromptActive, TRUE) << "restored";
    });

    EXPECT_EQ(Run(), 0);

    ASSERT_FALSE(host.published.empty());
    EXPECT_EQ(host.published.back(), std::optional<std::string>("line one\nline two"));
    EXPECT_EQ(after, before) << "the program's own copy raises no prompt";
    EXPECT_EQ(text, "line one\nline two") << "the capture of the copy shows the same text";
}

TEST_F(Commands, ClearClipboardAndTextKeepsBothModesAndAddsNothing)
{
    ClipboardBeforeStart("abc");
    // Told nothing at start-up, so that the copy below raises the prompt
    // request start-up skips, and no dialog opens.
    host.notifiesViewer = false;
    // Append, auto-prompt and the separator all on, as a stored record can have them.
    WinPosRecord record{200, 150, 600, 400, 0, 0, 1, 1, 0, 1, 1, 0};
    StoreRecord(record);
    std::string beforeClear;
    int requestsBefore = -1, requestsAfter = -1;
    Snapshot after;
    HWND owner = NULLHANDLE;
    // The change is appended to "abc" with the separator behind it, so the window holds
    // "abcde\n\n" when the clear command comes.
    host.clipboardSetText("de");
    host.then([&] {
        beforeClear = TextShown();
        requestsBefore = Requests();
    });
    host.chooseMenuItem(IDM_CLEARBOTH);
    host.then([&] {
        after = TakeSnapshot();
        requestsAfter = Requests();
        owner = WinQueryClipbrdOwner(NULLHANDLE);
        // After clearing, the text control owns the clipboard even though no text is offered on it
        // any more.
        EXPECT_EQ(owner, Text());
        EXPECT_FALSE(WinQueryClipbrdFmtInfo(NULLHANDLE, CF_TEXT, nullptr));
    });

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(beforeClear, "abcde\n\n");
    EXPECT_EQ(after.text, "");
    EXPECT_EQ(requestsAfter, requestsBefore);
    // The clear command switches the modes off while it works, so the check marks and the flags
    // are both examined to show that they came back together.
    EXPECT_TRUE(after.append && after.autoPrompt && after.addSpaces);
    EXPECT_EQ(after.fAppend, TRUE);
    EXPECT_EQ(after.fAutoPrompt, TRUE);
    ASSERT_FALSE(host.published.empty());
    EXPECT_EQ(host.published.back(), std::nullopt) << "the desktop's clipboard was emptied";
}

TEST_F(Commands, PrintAndSaveActOnlyOnAText)
{
    host.chooseMenuItem(IDM_PRINT);
    host.chooseMenuItem(IDM_SAVE);
    int savesWhileEmpty = -1;
    // Read between the two saves, this separates the one that must be ignored, with an empty
    // window, from the one that must go through. The final total of 1 covers both.
    host.then([&] { savesWhileEmpty = Sent(UM_SAVEFILE); });
    host.clipboardSetText("x");
    host.chooseMenuItem(IDM_SAVE);

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(savesWhileEmpty, 0);
    EXPECT_EQ(Sent(UM_SAVEFILE), 1);
    EXPECT_TRUE(host.alarms.size() == 1 && host.beeps.empty()) << "only the missing help library's alarm";
}

TEST_F(Commands, PasteClearAndOtherMenus)
{
    ClipboardBeforeStart("clip");
    std::string replaced, appended, cleared;
    host.then([&] { WinSetWindowText(Text(), "typed "); });
    host.chooseMenuItem(IDM_PASTEFROMCLIP);
    host.then([&] { replaced = TextShown(); });
    host.chooseMenuItem(IDM_APPEND);
    // Offset 4 is the end of "clip", so the appended copy follows the first: "clipclip".
    host.then([&] { WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(4), MPFROMLONG(4)); });
    host.chooseMenuItem(IDM_PASTEFROMCLIP);
    host.then([&] { appended = TextShown(); });
    // Pull-downs other than About and Help do nothing when opened.
    host.openMenu(IDM_OPTIONS);
    host.openMenu(IDM_SETTINGS);
    // Opening the two pull-downs above must not bring up the About dialog.
    host.then([&] { EXPECT_EQ(host.topLevel(IDD_ABOUT), NULLHANDLE); });
    host.chooseMenuItem(IDM_CLEAR);
    host.then([&] { cleared = TextShown(); });

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(replaced, "clip") << "outside append mode the paste replaces the text";
    EXPECT_EQ(appended, "clipclip") << "in append mode it goes in at the cursor";
    EXPECT_EQ(cleared, "");
}

// Messages 2002 and 2004 to 2006, which nothing in the program sends.
TEST_F(Commands, PrivateMessagesNobodySends)
{
    ClipboardBeforeStart("abcdef");
    WinPosRecord record{200, 150, 600, 400, 1, 0, 0, 0, 0, 1, 0, 0};  // read-only
    StoreRecord(record);
    std::string afterClearText, afterDefault;
    // Starts at a value other than the expected 0, so that a zero at the end must have come from
    // the dialog's answer.
    MRESULT defaultResult = MRFROMLONG(99);
    bool writable = false, stillChecked = false;
    host.then([&] {
        // The selection 1 to 3 covers "bc", and the message removes just that, not the whole text:
        // "abcdef" becomes "adef". It does so although the control is read-only at this point.
        WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(1), MPFROMLONG(3));
        WinSendMsg(Dialog(), UM_CLEARTEXT, MPVOID, MPVOID);
        afterClearText = TextShown();

        defaultResult = WinSendMsg(Dialog(), 2002, MPVOID, MPVOID);
        afterDefault = TextShown();

        // This makes the control itself writable but leaves the menu check mark and the stored
        // setting at read-only, so the two disagree afterwards.
        WinSendMsg(Dialog(), UM_SETWRITABLE, MPVOID, MPVOID);
        writable = !TextPeer().readOnly;
        stillChecked = Checked(IDM_READONLY) && WinPos.fReadOnly == 1;

        WinSendMsg(Dialog(), UM_SELECTCOPY, MPVOID, MPVOID);
        EXPECT_EQ(TextShown(), "adef");
        // Guards the call to back() on the next line, which needs a non-empty list. A failure here
        // leaves only this step; the run and the checks after it still go on.
        ASSERT_FALSE(host.published.empty());
        EXPECT_EQ(host.published.back(), std::optional<std::string>("adef")) << "the whole text copied";
    });

    EXPECT_EQ(Run(), 0);

    EXPECT_EQ(afterClearText, "adef");
    EXPECT_EQ(defaultResult, MRFROMLONG(0));
    EXPECT_EQ(afterDefault, "adef");
    EXPECT_TRUE(writable);
    EXPECT_TRUE(stillChecked);
    // Exactly one means that the test's own message was recorded and that the program sent no
    // other with this number during the run.
    EXPECT_EQ(Sent(2002), 1);
}

}  // namespace
