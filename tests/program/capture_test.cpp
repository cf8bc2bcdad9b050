// SPDX-License-Identifier: GPL-3.0-or-later
// The capture engine: what the text window shows after each clipboard change
// in every mode, the first paste at start-up, and captures that run inside the
// program's own clipboard calls.

#include "tests/program/message_recorder.h"
#include "tests/program/program_fixture.h"

namespace {

// Drives the whole program through scripted desktops and compares the text window and the prompt
// requests with fixed expectations. A test stores a mode record and a start clipboard, queues
// clipboard changes, menu choices and probes on a simulated host, and only then calls RunProgram,
// which plays the queue. Probes copy what they see into locals while the windows still exist, and
// most checks follow once the run has ended. Tests that count messages pass a RecordingHost
// wrapped around the desktop to the run.
class Capture : public ProgramTest {
protected:
    // The count is cumulative from the start of the run, so a test interested in one change
    // subtracts a reading taken before it.
    static int Requests(const RecordingHost& recorder)
    {
        return recorder.count("dialog256", UM_AUTOPROMPT);
    }
    // The record is filled by position: the seventh value is append, the eighth auto-prompt and
    // the eleventh the separator. A field added or moved in WinPosRecord must be followed here, or
    // the switches land in the wrong places.
    static WinPosRecord Modes(bool append, bool autoPrompt, bool separator)
    {
        return WinPosRecord{200, 150, 600, 400, 0, 0, append, autoPrompt, 0, 1, separator, 0};
    }
};

struct ModeCase {
    bool append, separator, clipboardHasText;
    const char* text;
    bool requested;
};

// Starts with "old" shown (the cursor after it), then another program puts
// "new" or a picture on the clipboard. Auto-prompt is on in every case.
TEST_F(Capture, TextShownAndPromptRequestInEveryModeForTextAndForAPicture)
{
    // Text replaces "old" or joins it, and the separator comes after the new text: "oldnew\n\n". A
    // picture empties the window outside append mode and leaves "old" in it, with no separator
    // added. The one row without a request is a picture with both append and separator on; with
    // append alone the request is still raised.
    const ModeCase rows[] = {
        {false, false, true, "new", true},      {false, true, true, "new", true},    {false, false, false, "", true},
        {false, true, false, "", true},         {true, false, true, "oldnew", true}, {true, false, false, "old", true},
        {true, true, true, "oldnew\n\n", true}, {true, true, false, "old", false},
    };
    for (const ModeCase& row : rows) {
        SCOPED_TRACE(std::string("append ") + (row.append ? "on" : "off") + ", separator " +
                     (row.separator ? "on" : "off") + ", clipboard " + (row.clipboardHasText ? "text" : "picture"));
        // Every row runs the program again in the same process, so the globals and the settings
        // file left by the previous row go before this row's record is stored.
        ResetProgramState();
        std::filesystem::remove("PRVN.INI");
        StoreRecord(Modes(row.append, true, row.separator));
        ClipboardBeforeStart("old");
        sim::SimHost desktop;
        RecordingHost recorder(desktop);
        int before = -1, after = -1;
        std::string shownBefore, shown;
        // The baseline is read after the first paste, which can raise a request of its own when
        // auto-prompt is on. The difference taken at the end then belongs to the one queued
        // change.
        desktop.then([&] {
            shownBefore = TextShown();
            before = Requests(recorder);
        });
        if (row.clipboardHasText)
            desktop.clipboardSetText("new");
        else
            desktop.clipboardSetNonText();
        desktop.then([&] {
            shown = TextShown();
            after = Requests(recorder);
        });

        EXPECT_EQ(RunProgram(desktop, recorder), 0);

        EXPECT_EQ(shownBefore, "old");
        EXPECT_EQ(shown, row.text);
        EXPECT_EQ(after - before, row.requested ? 1 : 0);
    }
}

TEST_F(Capture, NoRequestWithoutAutoPrompt)
{
    StoreRecord(Modes(true, false, true));
    RecordingHost recorder(host);
    host.clipboardSetText("a");
    // The picture between the two texts must add nothing, not even a separator: the result is
    // "a\n\nb\n\n", with a single blank line between "a" and "b".
    host.clipboardSetNonText();
    host.clipboardSetText("b");
    std::string shown;
    host.then([&] { shown = TextShown(); });

    EXPECT_EQ(RunProgram(recorder), 0);

    EXPECT_EQ(shown, "a\n\nb\n\n");
    EXPECT_EQ(Requests(recorder), 0);
}

// Whether or not the desktop notifies a new viewer at once, and in every
// mode, the first paste leaves exactly one copy of the clipboard's text.
TEST_F(Capture, FirstPasteShowsTheClipboardOnceWithoutSeparator)
{
    struct Case {
        bool notifies, append, separator, autoPrompt;
        std::optional<std::string> clipboard;
        const char* text;
        int requests;
    };
    // The rows with both notification and append matter most: a second paste would show there as
    // "hellohello", while in replace mode it would overwrite the first unseen. With the separator
    // on, the first paste still ends without "\n\n", and a clipboard without text leaves the
    // window empty.
    const Case cases[] = {
        {false, false, false, false, "hello", "hello", 0},
        {true, false, false, false, "hello", "hello", 0},
        {false, true, true, false, "hello", "hello", 0},
        {true, true, true, false, "hello", "hello", 0},
        {true, true, false, false, "hello", "hello", 0},
        {true, false, false, true, "hello", "hello", 1},  // the nested capture's request
        {false, false, false, true, "hello", "hello", 0},
        {false, true, true, false, std::nullopt, "", 0},
        {true, true, true, false, std::nullopt, "", 0},
        {true, false, false, false, std::nullopt, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notifies ? "notified" : "not notified") + (c.append ? ", append" : "") +
                     (c.separator ? ", separator" : "") + (c.autoPrompt ? ", auto-prompt" : "") +
                     (c.clipboard ? ", text" : ", no text"));
        ResetProgramState();
        std::filesystem::remove("PRVN.INI");
        StoreRecord(Modes(c.append, c.autoPrompt, c.separator));
        ClipboardBeforeStart(c.clipboard);
        sim::SimHost desktop;
        // This must be set before RunProgram, because the choice takes effect while the program
        // starts and becomes the viewer.
        desktop.notifiesViewer = c.notifies;
        RecordingHost recorder(desktop);
        std::string shown;
        HWND viewer = NULLHANDLE, dialog = NULLHANDLE;
        desktop.then([&] {
            dialog = Dialog();
            shown = TextShown();
            viewer = WinQueryClipbrdViewer(NULLHANDLE);
        });

        EXPECT_EQ(RunProgram(desktop, recorder), 0);

        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(viewer, dialog) << "the main dialog is the clipboard viewer";
        // The total is compared here, not a difference, since the requests raised during start-up
        // are the very thing tested.
        EXPECT_EQ(Requests(recorder), c.requests);
        EXPECT_EQ(fFirstPaste, FALSE);
    }
}

TEST_F(Capture, AppendGoesInAtTheCursorAndReplacesASelection)
{
    StoreRecord(Modes(true, false, false));
    ClipboardBeforeStart("abcdef");
    std::string atPoint, overSelection, withSeparator;
    // Offsets count from 0 and lie between characters. Point 1 in "abcdef" gives "aXbcdef"; the
    // selection 3 to 5 then covers "cd", and "Y" takes its place: "aXbYef".
    host.then([&] { WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(1), MPFROMLONG(1)); });
    host.clipboardSetText("X");
    host.then([&] {
        atPoint = TextShown();
        WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(5));
    });
    host.clipboardSetText("Y");
    host.then([&] {
        overSelection = TextShown();
        // The separator is switched on inside the step, before the queued "Z" arrives. With the
        // cursor at 0 the blank line follows the pasted text, not the end of the window:
        // "Z\n\naXbYef".
        host.doChooseMenuItem(IDM_ADDSPACES);
        WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
    });
    host.clipboardSetText("Z");
    host.then([&] { withSeparator = TextShown(); });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(atPoint, "aXbcdef");
    EXPECT_EQ(overSelection, "aXbYef");
    EXPECT_EQ(withSeparator, "Z\n\naXbYef");
}

// The paste rule is for the program's own pastes: the user's paste key goes in
// at the cursor like in any editor, in every mode, with no separator, while
// the menu's "Co~py Clipboard to PRVN" still follows the rule.
TEST_F(Capture, TheUsersPasteGoesInAtTheCursorInEveryMode)
{
    struct Case {
        bool append, separator;
        const char* byMenu;
    };
    // The key puts the clipboard in at 3, giving "abc" + "abcdef" + "def" and leaving the cursor
    // at 9. The menu then replaces everything outside append mode, or inserts a second copy at 9
    // in append mode. That menu paste adds no separator even when the switch is on.
    for (const Case c : {Case{false, false, "abcdef"}, Case{true, false, "abcabcdefabcdefdef"},
                         Case{true, true, "abcabcdefabcdefdef"}}) {
        SCOPED_TRACE(std::string("append ") + (c.append ? "on" : "off") + ", separator " +
                     (c.separator ? "on" : "off"));
        ResetProgramState();
        std::filesystem::remove("PRVN.INI");
        StoreRecord(Modes(c.append, false, c.separator));
        ClipboardBeforeStart("abcdef");
        sim::SimHost desktop;
        std::string byKey, byMenu;
        desktop.then([&] { WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(3), MPFROMLONG(3)); });
        desktop.pressClipboardKey(MLM_PASTE);
        desktop.then([&] { byKey = TextShown(); });
        desktop.chooseMenuItem(IDM_PASTEFROMCLIP);
        desktop.then([&] { byMenu = TextShown(); });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_EQ(byKey, "abcabcdefdef");
        EXPECT_EQ(byMenu, c.byMenu);
        EXPECT_EQ(desktop.inputsRefused, 0);
    }
}

TEST_F(Capture, SuccessiveCapturesFollowOneAnother)
{
    // The cursor has to end up behind the separator after each capture. If it stayed in front of
    // it, "de" would join "abc" and both blank lines would pile up at the end.
    StoreRecord(Modes(true, false, true));
    ClipboardBeforeStart(std::nullopt);
    host.clipboardSetText("abc");
    host.clipboardSetText("de");
    std::string shown;
    host.then([&] { shown = TextShown(); });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(shown, "abc\n\nde\n\n");
}

// The capture runs inside the program's own clipboard calls and reads the
// switches as the command has set them at that moment.
std::string NoteSwitches(HWND, ULONG msg, MPARAM, MPARAM)
{
    // Only capture messages get a note, so the switches are written down at the moment of each
    // capture and not read after the command has restored them.
    if (msg != WM_DRAWCLIPBOARD)
        return "";
    return std::string("append=") + std::to_string(fAppendActive) + " auto=" + std::to_string(fAutoPromptActive);
}

TEST_F(Capture, RunsInsideTheProgramsOwnClipboardCalls)
{
    StoreRecord(Modes(true, true, true));
    ClipboardBeforeStart("text");
    RecordingHost recorder(host);
    recorder.annotate = NoteSwitches;
    std::size_t mark = 0;
    std::vector<std::string> duringCopy, duringClear;
    // Collects the notes of the captures recorded from a given index on. Moving the mark forward
    // between commands keeps the captures of start-up and of the copy out of the later lists.
    auto capturesSince = [&](std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < recorder.entries().size(); ++i)
            if (recorder.entries()[i].msg == WM_DRAWCLIPBOARD)
                out.push_back(recorder.entries()[i].note);
        return out;
    };
    host.then([&] { mark = recorder.entries().size(); });
    host.chooseMenuItem(IDM_COPYTOCLIP);
    host.then([&] {
        duringCopy = capturesSince(mark);
        mark = recorder.entries().size();
        EXPECT_EQ(fAutoPromptActive, TRUE);
    });
    host.chooseMenuItem(IDM_CLEARBOTH);
    host.then([&] {
        duringClear = capturesSince(mark);
        EXPECT_EQ(fAppendActive, TRUE);
        EXPECT_EQ(fAutoPromptActive, TRUE);
    });

    EXPECT_EQ(RunProgram(recorder), 0);

    // Copying suspends auto-prompt alone and causes exactly one capture.
    EXPECT_EQ(duringCopy, std::vector<std::string>{"append=1 auto=0"});
    // Clearing suspends both switches, and the number of captures is left open. The list must not
    // be empty, though, or the loop below would pass without checking anything.
    ASSERT_FALSE(duringClear.empty());
    for (const std::string& note : duringClear)
        EXPECT_EQ(note, "append=0 auto=0");
}

}  // namespace
