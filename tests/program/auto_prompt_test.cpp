// SPDX-License-Identifier: GPL-3.0-or-later
// The Auto-Prompt dialog and what its choices do: when it appears after a
// capture, what it offers, every way out of it, the bytes an append leaves in
// the file, and where the focus goes afterwards.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "pm/control_program.h"
#include "tests/program/program_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so CR LF pairs and zero bytes reach the comparison unchanged. A file that
// cannot be opened gives an empty string, the same as an empty file; a test that must tell the two
// apart also asks fs::exists.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next line runs. The folder must already exist, and a failed
// write goes unreported.
void Write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Tests queue input and checks on a SimHost first, and RunProgram then plays them in that order.
// Lambdas given to then() therefore run long after the line that queues them: whatever they
// capture by reference must live until RunProgram returns, and results are compared after it.
class AutoPrompt : public ProgramTest {
protected:
    // The user's desktop folder is "Desk" in the test's home, as user-dirs.dirs names it.
    AutoPrompt()
        : home_("HOME", (folder / "home").string()), config_("XDG_CONFIG_HOME", (folder / "home" / "config").string())
    {
        // Write makes no folders, so this one has to come first. It also makes "home" but not
        // "Desk": the default file cannot be created until a test makes desktopFolder itself, and
        // one row of the append table relies on that.
        fs::create_directories(folder / "home" / "config");
        Write(folder / "home" / "config" / "user-dirs.dirs", "# written by the test\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
        desktopFolder = folder / "home" / "Desk";
        defaultFile = desktopFolder / "PRVN.TXT";
        InstallHelpLibrary();  // no alarm at start-up for a missing one
    }

    // Another desktop for one case of a table, like the fixture's own.
    void Prepare(sim::SimHost& desktop) const
    {
        // A SimHost made inside a table starts without the help folders set up for the fixture's
        // own host. Without this copy the start-up alarm for a missing help library would spoil
        // the checks on desktop.alarms.
        desktop.helpFolders = host.helpFolders;
    }

    // Auto-prompt off in the stored settings; the script turns it on through
    // the menu, which also ends the start-up skip, so the next change prompts.
    void StoreSwitches(bool addSpacesAtEnd, bool checkFileExists)
    {
        // The record is filled by position. The eighth value is the auto-prompt switch, kept at 0
        // here, the tenth is add-spaces and the twelfth is check-exists; moving one changes the
        // meaning of every test that stores settings.
        StoreRecord(WinPosRecord{200, 150, 600, 400, 0, 0, 0, 0, 0, addSpacesAtEnd, 0, checkFileExists});
    }
    // Queue this before the clipboard change that is to prompt. A change queued earlier is
    // captured without a dialog, which the test of relative names uses to get text into the
    // window.
    void TurnOnAutoPrompt()
    {
        host.chooseMenuItem(IDM_AUTOPROMPT);
    }

    HWND Prompt() const
    {
        // Looks at the windows open at the moment of the call, so it and the helpers built on it
        // belong inside a queued step, not in the test body before RunProgram.
        return host.topLevel(IDD_AUTOPROMPT);
    }
    std::string Entry() const
    {
        sim::SimPeer* entry = host.peer(WinWindowFromID(Prompt(), IDC_FILENAME));
        // The marker cannot be mistaken for a name the tests expect, so a dialog that never opened
        // shows up in the failure text instead of passing for an empty field.
        return entry && entry->store ? entry->store->text() : "<no entry field>";
    }
    std::pair<std::size_t, std::size_t> EntrySelection() const
    {
        sim::SimPeer* entry = host.peer(WinWindowFromID(Prompt(), IDC_FILENAME));
        if (!entry || !entry->store)
            return {99999, 99999};
        // Anchor first, then cursor. A wholly selected name of n bytes gives {0, n}; the pair
        // {99999, 99999} above means there was no entry field.
        return {entry->store->anchor(), entry->store->cursor()};
    }
    bool BoxChecked(USHORT id) const
    {
        // Asks the control itself. WinPos takes over the state of the boxes only when the dialog
        // is left, so the two may differ while it is open.
        return LONGFROMMR(WinSendDlgItemMsg(Prompt(), id, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
    }
    int PromptsOpen() const
    {
        return PromptsOpenOn(host);
    }
    // Takes the desktop as an argument because table tests run on a host of their own. Hidden
    // windows and children that happen to carry the same id are not counted, so the result is the
    // number of nested dialogs the user sees.
    static int PromptsOpenOn(const sim::SimHost& desktop)
    {
        int open = 0;
        for (HWND hwnd : desktop.windows())
            if (desktop.peer(hwnd)->peerSpec.topLevel && WinQueryWindowUShort(hwnd, QWS_ID) == IDD_AUTOPROMPT &&
                WinIsWindowVisible(hwnd))
                ++open;
        return open;
    }

    // The user replaces the offered name and appends.
    void AppendAs(const std::string& name)
    {
        // Relies on the entry field having the focus with its whole text selected, as it is when
        // the dialog opens. An empty name therefore deletes the offered one, which is not the same
        // as leaving it alone.
        host.typeText(name);
        host.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);
    }

    fs::path desktopFolder;
    fs::path defaultFile;

private:
    // These two lead the program's search for the desktop folder to the user-dirs.dirs written by
    // the constructor, so the result does not depend on the account running the tests. The base
    // class is built first, which is why folder can already be used to initialise them.
    ScopedEnv home_;
    ScopedEnv config_;
};

TEST_F(AutoPrompt, TheFirstRequestAfterStartUpIsSkippedUnlessTheCommandRan)
{
    struct Case {
        const char* what;
        bool storedOn;
        bool notifiedOnRegistration;  // the start-up paste raises a request itself
        bool commandRuns;
        int changesBeforeThePrompt;
    };
    const Case cases[] = {
        {"stored on: the first change's request is skipped", true, false, false, 1},
        {"stored on, the viewer notified at once: the start-up request is skipped", true, true, false, 0},
        {"turned on through the menu: the very first change prompts", false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows run in one process and one folder. Globals such as szPromptFile and the stored
        // settings would otherwise carry over from the row before, so both are cleared before the
        // new record is stored.
        ResetProgramState();
        fs::remove("PRVN.INI");
        // Written out in full because StoreSwitches always stores auto-prompt as off, and here the
        // eighth value has to vary.
        StoreRecord(WinPosRecord{200, 150, 600, 400, 0, 0, 0, c.storedOn, 0, 1, 0, 0});
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.notifiesViewer = c.notifiedOnRegistration;
        if (c.commandRuns)
            desktop.chooseMenuItem(IDM_AUTOPROMPT);
        std::vector<bool> promptAfterChange;
        for (int change = 0; change < 2; ++change) {
            desktop.clipboardSetText("change " + std::to_string(change));
            // Notes whether this change prompted, then closes the dialog. Left open, it would make
            // the next change arrive inside its modal loop and open a second dialog on top, and
            // the rounds would no longer be independent.
            desktop.then([&] {
                promptAfterChange.push_back(desktop.topLevel(IDD_AUTOPROMPT) != NULLHANDLE);
                if (promptAfterChange.back())
                    pm::input::CloseRequested(desktop.topLevel(IDD_AUTOPROMPT));
            });
        }

        EXPECT_EQ(RunProgram(desktop), 0);

        // One skipped change gives {false, true}: the first request is swallowed and the second
        // prompts. With none skipped, both changes prompt. The second row also belongs there,
        // since its skip was already used up by the request raised at start-up.
        const std::vector<bool> expected =
            c.changesBeforeThePrompt == 1 ? std::vector<bool>{false, true} : std::vector<bool>{true, true};
        EXPECT_EQ(promptAfterChange, expected);
        EXPECT_EQ(desktop.inputsRefused, 0);
    }
}

TEST_F(AutoPrompt, AQueuedRequestAfterTheModeWasTurnedOffOnlyEndsTheSkip)
{
    StoreSwitches(true, false);
    // Sets by hand the state left when the mode is switched off while a request is still queued.
    // The message sent next must clear fSkipPrompt without opening a dialog.
    host.then([] {
        fAutoPromptActive = FALSE;
        fSkipPrompt = TRUE;
    });
    SendToDialog(UM_AUTOPROMPT);
    // Starts as true, so the last check also fails if the step that sets it never runs.
    bool opened = true;
    host.then([&] {
        opened = Prompt() != NULLHANDLE;
        EXPECT_EQ(fSkipPrompt, FALSE);
    });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_FALSE(opened);
}

TEST_F(AutoPrompt, OffersTheDefaultFileAllSelectedThenTheLastNameUsed)
{
    // With the folder in place, the absence of the default file at the end shows that the text
    // went to the typed name, not that an append to the desktop failed.
    fs::create_directories(desktopFolder);
    StoreSwitches(true, false);
    TurnOnAutoPrompt();
    host.clipboardSetText("first");
    std::string offered;
    std::pair<std::size_t, std::size_t> selected;
    // Each start value is the opposite of what is expected below, so a step that is not reached
    // cannot pass unnoticed.
    bool addSpaces = false, checkExists = true, mainDisabled = false;
    HWND owner = NULLHANDLE;
    host.then([&] {
        offered = Entry();
        selected = EntrySelection();
        addSpaces = BoxChecked(IDC_ADDSPACES);
        checkExists = BoxChecked(IDC_CHECKEXISTS);
        mainDisabled = !WinIsWindowEnabled(Frame());
        owner = WinQueryWindow(Prompt(), QW_OWNER) == Frame() ? Frame() : NULLHANDLE;
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(Prompt(), IDC_FILENAME));
    });
    AppendAs("notes.txt");  // typing replaces the selected name
    host.clipboardSetText("second");
    std::string offeredNext;
    host.then([&] { offeredNext = Entry(); });
    // No typing this time: the offered name is used as it stands, which shows that it is a working
    // name and not just displayed.
    host.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(offered, defaultFile.string());
    EXPECT_EQ(selected, (std::pair<std::size_t, std::size_t>{0, offered.size()}));
    EXPECT_TRUE(addSpaces);
    EXPECT_FALSE(checkExists);
    EXPECT_TRUE(mainDisabled);
    EXPECT_NE(owner, NULLHANDLE) << "owned by the main frame";
    EXPECT_EQ(offeredNext, "notes.txt");
    // Each append adds its text and then two line feeds, so "first" and "second" end up separated
    // by one empty line.
    EXPECT_EQ(Contents("notes.txt"), "first\n\nsecond\n\n");
    EXPECT_FALSE(fs::exists(defaultFile));
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(AutoPrompt, EscKeepsItOpenAndTheTitleBarCloseOnlyStoresTheSwitches)
{
    StoreSwitches(true, false);
    TurnOnAutoPrompt();
    host.clipboardSetText("kept in the window only");
    host.pressEsc();
    host.pressEnter();
    bool openAfterKeys = false;
    host.then([&] { openAfterKeys = Prompt() != NULLHANDLE; });
    // The stored switches are 1 and 0, and one click on each box turns them into 0 and 1. The next
    // step finds WinPos still at the old value; closing the frame is what copies the boxes into
    // it.
    host.clickButton(IDD_AUTOPROMPT, IDC_ADDSPACES);
    host.clickButton(IDD_AUTOPROMPT, IDC_CHECKEXISTS);
    host.then([&] { EXPECT_EQ(WinPos.fAddSpacesAtEnd, 1U) << "not read back before a way out"; });
    host.closeFrame(IDD_AUTOPROMPT);
    host.then([&] {
        EXPECT_EQ(Prompt(), NULLHANDLE);
        EXPECT_EQ(host.windowById(IDD_AUTOPROMPT, HWND_DESKTOP), NULLHANDLE) << "destroyed";
        EXPECT_EQ(WinPos.fAddSpacesAtEnd, 0U);
        EXPECT_EQ(WinPos.fCheckFileExists, 1U);
        EXPECT_EQ(fPromptCancelled, TRUE);
    });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(openAfterKeys);
    EXPECT_FALSE(fs::exists(defaultFile));
    EXPECT_TRUE(host.printJobs.empty());
    EXPECT_TRUE(host.alarms.empty());
    const std::optional<std::vector<unsigned char>> stored = StoredValue();
    // Stops here if nothing was stored, because the next lines dereference the value.
    ASSERT_TRUE(stored);
    EXPECT_EQ(RecordFrom(*stored).fAddSpacesAtEnd, 0U) << "saved with the settings";
    EXPECT_EQ(RecordFrom(*stored).fCheckFileExists, 1U);
}

TEST_F(AutoPrompt, TheExistenceWarningAndEveryWayOnFromIt)
{
    enum class Then { Ok, CancelThenClose, CancelThenPrint, BoxFails };
    struct Case {
        const char* what;
        Then then;
        std::string file;  // what exists.txt holds afterwards
        bool printed;
    };
    const Case cases[] = {
        {"OK appends", Then::Ok, "oldtext", false},
        {"Cancel keeps the dialog; closing it then does nothing", Then::CancelThenClose, "old", false},
        {"Cancel keeps the dialog; Send to Printer then prints", Then::CancelThenPrint, "old", true},
        {"a box that cannot be shown counts as Cancel", Then::BoxFails, "old", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        fs::remove("PRVN.INI");
        Write("exists.txt", "old");
        // Add-spaces is 0 and check-exists is 1, so the warning comes up and a confirmed append
        // gives exactly "old" + "text" = "oldtext", with no trailer.
        StoreRecord(WinPosRecord{200, 150, 600, 400, 0, 0, 0, 0, 0, 0, 0, 1});
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.messageBoxFails = c.then == Then::BoxFails;
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        desktop.clipboardSetText("text");
        desktop.typeText("exists.txt");
        desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);
        bool openAtWarning = false;
        desktop.then([&] {
            openAtWarning = desktop.topLevel(IDD_AUTOPROMPT) != NULLHANDLE;
            // When the box cannot be shown there may be no entry in messageBoxes, and back() on an
            // empty list is undefined.
            if (openAtWarning && !desktop.messageBoxes.empty()) {
                EXPECT_EQ(desktop.messageBoxes.back().owner, desktop.topLevel(IDD_AUTOPROMPT));
            }
        });
        // In the failing case no box waits for an answer, so none is queued.
        if (c.then != Then::BoxFails)
            desktop.answerMessageBox(c.then == Then::Ok ? MBID_OK : MBID_CANCEL);
        bool openAfterAnswer = false;
        std::string nameKept;
        desktop.then([&] {
            openAfterAnswer = desktop.topLevel(IDD_AUTOPROMPT) != NULLHANDLE;
            nameKept = szPromptFile;
            // Pressing the button has already stored the name and the append action, and Cancel
            // does not take them back. Closing the dialog afterwards must still leave the file at
            // "old", so ulPromptAction alone does not say that an append is due.
            EXPECT_EQ(ulPromptAction, PROMPT_APPEND);
        });
        // After a failed box, as after Cancel, the dialog is still open and needs a way out of its
        // own.
        if (c.then == Then::CancelThenClose || c.then == Then::BoxFails)
            desktop.closeFrame(IDD_AUTOPROMPT);
        if (c.then == Then::CancelThenPrint)
            desktop.clickButton(IDD_AUTOPROMPT, IDC_PRINTER);
        bool openAtEnd = true;
        desktop.then([&] { openAtEnd = desktop.topLevel(IDD_AUTOPROMPT) != NULLHANDLE; });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_EQ(Contents("exists.txt"), c.file);
        EXPECT_EQ(nameKept, "exists.txt");
        EXPECT_TRUE(openAtWarning);
        EXPECT_EQ(openAfterAnswer, c.then != Then::Ok);
        EXPECT_FALSE(openAtEnd);
        ASSERT_EQ(desktop.printJobs.size(), c.printed ? 1U : 0U);
        if (c.printed) {
            // The length is given because the job ends in a zero byte, at which a plain literal
            // would be cut: 4 bytes of text, a line feed, a form feed and the zero make 7.
            EXPECT_EQ(desktop.printJobs[0].bytes, std::string("text\n\f\0", 7));
        }
        if (c.then != Then::BoxFails) {
            ASSERT_EQ(desktop.messageBoxes.size(), 1U);
            const pm::MessageBoxSpec& box = desktop.messageBoxes[0];
            EXPECT_EQ(box.title, "File already exists!");
            EXPECT_EQ(box.text, "Press OK to continue or Cancel to abort.");
            EXPECT_EQ(box.style, MB_OKCANCEL | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.defaultButton, MBID_OK);
        }
        EXPECT_TRUE(desktop.alarms.empty());
        EXPECT_EQ(desktop.inputsRefused, 0);
    }
}

TEST_F(AutoPrompt, NoWarningWithoutAnExistingFileOrWithTheBoxClear)
{
    struct Case {
        const char* what;
        bool checkExists;
        const char* name;
    };
    // Made once for the whole table. The first row appends to the file, which does no harm because
    // no later row uses it.
    Write("exists.txt", "");
    fs::create_directories("a folder");
    const Case cases[] = {
        {"box clear, the file exists", false, "exists.txt"},
        {"box checked, no such file", true, "new.txt"},
        {"box checked, a folder of that name", true, "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        fs::remove("PRVN.INI");
        StoreRecord(WinPosRecord{200, 150, 600, 400, 0, 0, 0, 0, 0, 0, 0, c.checkExists});
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        desktop.clipboardSetText("x");
        desktop.typeText(c.name);
        desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);
        bool open = true;
        // The dialog must be gone even for the folder name, where the append itself cannot
        // succeed: without a warning the button closes it whatever comes of the file.
        desktop.then([&] { open = desktop.topLevel(IDD_AUTOPROMPT) != NULLHANDLE; });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_TRUE(desktop.messageBoxes.empty());
        EXPECT_FALSE(open);
    }
}

TEST_F(AutoPrompt, AnEmptiedEntryAppendsToTheDefaultFileWithoutAWarning)
{
    fs::create_directories(desktopFolder);
    // The default file does exist and check-exists is on, yet no warning may appear: the check
    // looks at the name as typed, which is empty, and the default path takes its place only for
    // the append. szPromptFile stays empty as well.
    Write(defaultFile, "before|");
    StoreSwitches(false, true);
    TurnOnAutoPrompt();
    host.clipboardSetText("to the desktop");
    AppendAs("");

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(host.messageBoxes.empty()) << "the search on the empty name finds nothing";
    EXPECT_EQ(Contents(defaultFile), "before|to the desktop");
    EXPECT_EQ(std::string(szPromptFile), "");
    EXPECT_TRUE(host.alarms.empty());
}

TEST_F(AutoPrompt, ANameOfTheEntryFieldsFullLimitIsReadBackWithoutItsLastCharacter)
{
    StoreSwitches(true, false);
    TurnOnAutoPrompt();
    host.clipboardSetText("x");
    AppendAs(std::string(300, 'n'));  // the field takes 260 of them

    EXPECT_EQ(RunProgram(), 0);

    // Of 300 characters typed the field keeps 260, and 259 of those arrive in szPromptFile.
    EXPECT_EQ(std::string(szPromptFile), std::string(259, 'n'));
    // No file system takes a name of 259 bytes without a folder in it.
    EXPECT_EQ(host.alarms, (std::vector<ULONG>{WA_ERROR}));
}

TEST_F(AutoPrompt, WhatAnAppendLeavesInTheFile)
{
    struct Case {
        const char* what;
        std::optional<std::string> clipboard;  // nothing: a picture, so the text is empty
        bool trailer;
        std::optional<std::string> before;  // the file's content, or no file
        std::string name;                   // typed over the offered name; "" keeps it
        std::optional<std::string> after;   // the file afterwards, or no file
        int alarms;
    };
    const Case cases[] = {
        {"a new file: the text with CR LF, then LF LF", "abc\nde", true, std::nullopt, "out.txt", "abc\r\nde\n\n", 0},
        {"a new file without the trailer", "abc\nde", false, std::nullopt, "out.txt", "abc\r\nde", 0},
        {"an existing file: after its last byte", "de", true, "abc", "out.txt", "abcde\n\n", 0},
        {"an existing file without the trailer: the texts run together", "de", false, "abc", "out.txt", "abcde", 0},
        {"an empty text creates nothing, not even with the trailer", std::nullopt, true, std::nullopt, "out.txt",
         std::nullopt, 0},
        {"a name in a missing folder", "abc", true, std::nullopt, "no such folder/out.txt", std::nullopt, 1},
        {"the default file while the desktop folder is missing", "abc", true, std::nullopt, "", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        fs::remove("PRVN.INI");
        // Removed first so that a row without "before" really starts with no file, whatever the
        // previous row left.
        fs::remove("out.txt");
        if (c.before)
            Write("out.txt", *c.before);
        StoreSwitches(c.trailer, false);
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        if (c.clipboard)
            desktop.clipboardSetText(*c.clipboard);
        else
            desktop.clipboardSetNonText();
        // AppendAs would not do here: typing an empty name clears the field, while in this table
        // an empty name means that the offered default path stays in it.
        if (!c.name.empty())
            desktop.typeText(c.name);
        desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);

        EXPECT_EQ(RunProgram(desktop), 0);

        const fs::path target = c.name.empty() ? defaultFile : fs::path(c.name);
        // Existence is checked separately because Contents gives the same empty string for a file
        // that was never created.
        EXPECT_EQ(fs::exists(target), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(Contents(target), *c.after);
        }
        // Round brackets make a list of c.alarms copies, so 0 gives an empty list and 1 gives a
        // single WA_ERROR. Braces would make a list of two elements.
        EXPECT_EQ(desktop.alarms, std::vector<ULONG>(c.alarms, WA_ERROR));
        // Whichever way the append ended, failures included, no file may stay open and no memory
        // block may stay allocated.
        EXPECT_EQ(pm::OpenFileCount(), 0U);
        EXPECT_EQ(pm::LiveMemoryBlocks(), 0U);
        EXPECT_EQ(desktop.inputsRefused, 0);
    }
}

TEST_F(AutoPrompt, ARelativeNameGoesToTheCurrentFolderWhichASaveChanges)
{
    fs::create_directories(folder / "saved");
    StoreSwitches(true, false);
    // Auto-prompt is still off, so this capture opens no dialog and the Save command reaches the
    // main window.
    host.clipboardSetText("kept");
    host.chooseMenuItem(IDM_SAVE);
    host.chooseFile((folder / "saved" / "kept.txt").string());
    host.chooseMenuItem(IDM_SAVE);  // opens in the folder of that save, which becomes the current one
    host.cancelFileDialog();
    TurnOnAutoPrompt();
    host.clipboardSetText("appended");
    AppendAs("relative.txt");

    EXPECT_EQ(RunProgram(), 0);

    // Full paths are needed here, since the current folder has moved by now and a relative one
    // would be looked up in "saved".
    EXPECT_EQ(Contents(folder / "saved" / "relative.txt"), "appended\n\n");
    EXPECT_FALSE(fs::exists(folder / "relative.txt"));
}

TEST_F(AutoPrompt, AFolderOrAFileAnotherProgramIsWritingCannotBeOpened)
{
    fs::create_directories("a folder");
    Write("busy.txt", "theirs");
    for (const char* name : {"a folder", "busy.txt"}) {
        SCOPED_TRACE(name);
        ResetProgramState();
        fs::remove("PRVN.INI");
        StoreSwitches(true, false);
        // Another program holds the file open with writers kept out.
        HFILE hfOther = NULLHANDLE;
        ULONG ulAction = 0;
        // Held open during both rounds, though only "busy.txt" depends on it. The request is for
        // writing while denying writing to others, so the program's own attempt to open the file
        // for an append is refused.
        ASSERT_EQ(DosOpen("busy.txt", &hfOther, &ulAction, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                          OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY, nullptr),
                  NO_ERROR);
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        desktop.clipboardSetText("mine");
        desktop.typeText(name);
        desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);

        EXPECT_EQ(RunProgram(desktop), 0);
        // Closed before the next round, whose DosOpen asks for write access and would be refused
        // by a handle still denying it.
        DosClose(hfOther);

        EXPECT_EQ(desktop.alarms, (std::vector<ULONG>{WA_ERROR}));
        EXPECT_EQ(std::string(szPromptFile), name) << "kept for the next prompt";
        EXPECT_TRUE(fs::is_directory("a folder"));
        EXPECT_EQ(Contents("busy.txt"), "theirs");
        EXPECT_EQ(pm::LiveMemoryBlocks(), 0U);
    }
}

// A retry after the alarm must not append the text twice: a failed append,
// trailer included, leaves exactly the old bytes.
TEST_F(AutoPrompt, AFailedAppendLeavesTheFileAsItWas)
{
    // The rows differ in where the disk runs out, not in the result: at each point the old four
    // bytes must be all that is left.
    struct Case {
        const char* what;
        rlim_t room;  // bytes the disk takes beyond the old content
        std::string after;
    };
    // The export of "abc\nde" is 7 bytes, the trailer 2.
    const Case cases[] = {
        {"room for part of the text: cut back to the old length", 3, "old|"},
        {"no room at all", 0, "old|"},
        {"room for the text but not the trailer", 7, "old|"},
        {"room for the text and one byte of the trailer", 8, "old|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        fs::remove("PRVN.INI");
        StoreSwitches(true, false);
        Write("full.txt", "old|");
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        desktop.clipboardSetText("abc\nde");
        desktop.typeText("full.txt");
        // The disk fills up while the dialog is open; the action runs before the next step.
        std::optional<ScopedFileSizeLimit> limit;
        // The 4 is the length of "old|". With room for 7 the limit is 11 bytes: the whole text
        // fits, the first byte of the trailer does not, and the 7 bytes already written must be
        // cut off again.
        desktop.then([&] { limit.emplace(4 + c.room); });
        desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);
        // Lifted as soon as the append is over. The limit holds for any file the process writes,
        // so the settings saved when the program ends would run into it too.
        desktop.then([&] { limit.reset(); });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_EQ(Contents("full.txt"), c.after);
        EXPECT_EQ(desktop.alarms, (std::vector<ULONG>{WA_ERROR}));
        EXPECT_EQ(pm::OpenFileCount(), 0U);
        EXPECT_EQ(pm::LiveMemoryBlocks(), 0U);
    }
}

TEST_F(AutoPrompt, SendToPrinterPrintsAndKeepsTheNameForTheNextPrompt)
{
    StoreSwitches(true, false);
    TurnOnAutoPrompt();
    host.clipboardSetText("one");
    AppendAs("kept.txt");
    // The printing in between must not disturb the remembered name, so the third prompt still
    // offers "kept.txt" from the first.
    host.clipboardSetNonText();  // an empty text prints without a question
    host.clickButton(IDD_AUTOPROMPT, IDC_PRINTER);
    std::string offered;
    host.clipboardSetText("two");
    host.then([&] { offered = Entry(); });
    host.clickButton(IDD_AUTOPROMPT, IDC_PRINTER);

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(offered, "kept.txt");
    EXPECT_EQ(Contents("kept.txt"), "one\n\n");
    ASSERT_EQ(host.printJobs.size(), 2U);
    EXPECT_EQ(host.printJobs[0].bytes, std::string("\n\f\0", 3));
    // Three bytes of text and the three closing ones make 6. Add-spaces is on, but its two line
    // feeds belong to the file append and do not appear in a print job.
    EXPECT_EQ(host.printJobs[1].bytes, std::string("two\n\f\0", 6));
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(AutoPrompt, TheFocusGoesBackToTheOtherProgramAfterAnActionButNotAfterAClose)
{
    constexpr std::uint64_t kEditor = 0x2a00017;
    StoreSwitches(true, false);
    TurnOnAutoPrompt();
    HWND asked = NULLHANDLE;
    // The order matters: the round that acts leaves one entry in foreignActivations, and the round
    // that closes expects to find still just that one.
    for (bool act : {true, false}) {
        host.focusOtherProgram(kEditor);
        // The focus of another program is reported as a handle that is neither null nor a window
        // of this program. It has to stay the same between calls, because the program remembers it
        // and the last step compares against it.
        host.then([&] {
            asked = WinQueryFocus(HWND_DESKTOP);
            EXPECT_NE(asked, NULLHANDLE) << "the other program's window has a handle";
            EXPECT_FALSE(WinIsWindow(NULLHANDLE, asked)) << "that is no window of ours";
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), asked) << "the same handle each time";
        });
        host.clipboardSetText(act ? "acted on" : "closed");
        host.then([&] {
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(Prompt(), IDC_FILENAME)) << "it took the focus";
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), Prompt());
            EXPECT_GE(host.peer(Prompt())->activations, 1);
            EXPECT_FALSE(host.foreignFocus) << "activated over the other program";
        });
        if (act)
            AppendAs("out.txt");
        else
            host.closeFrame(IDD_AUTOPROMPT);
        // act is copied, since the loop variable is gone by the time the step runs; asked is
        // declared outside the loop for the same reason.
        host.then([&, act] {
            if (act) {
                EXPECT_EQ(host.foreignActivations, std::vector<std::uint64_t>{kEditor});
                EXPECT_EQ(host.foreignFocus, std::optional<std::uint64_t>(kEditor));
                EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), asked);
                EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), NULLHANDLE);
            } else {
                EXPECT_EQ(host.foreignActivations.size(), 1U) << "not asked again";
                // After a close the focus stays with this program, and its main window becomes the
                // active one.
                EXPECT_FALSE(host.foreignFocus);
                EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), Frame());
            }
        });
    }

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(Contents("out.txt"), "acted on\n\n");
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(AutoPrompt, ACaptureInsideTheDialogsLoopOpensASecondDialogAndBothActOnTheLatestText)
{
    StoreSwitches(true, false);
    TurnOnAutoPrompt();
    host.clipboardSetText("first");
    int openAtOnce = 0;
    std::string shown;
    // Queued with no way out of the first dialog in between, so the change is handled by that
    // dialog's modal loop and a second dialog opens above it.
    host.clipboardSetText("second");
    host.then([&] {
        openAtOnce = PromptsOpen();
        shown = TextShown();
    });
    AppendAs("both.txt");  // the upper, newer dialog has the focus
    int openAfterOne = 0;
    std::string afterOne;
    host.then([&] {
        openAfterOne = PromptsOpen();
        afterOne = Contents("both.txt");
    });
    AppendAs("both.txt");  // the lower one offers what it offered when it opened

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(openAtOnce, 2);
    EXPECT_EQ(shown, "second");
    EXPECT_EQ(openAfterOne, 1);
    EXPECT_EQ(afterOne, "second\n\n");
    // Both appends write "second", including the one from the dialog opened for "first": the text
    // is taken when the choice is carried out, not when the dialog opens.
    EXPECT_EQ(Contents("both.txt"), "second\n\nsecond\n\n");
    EXPECT_EQ(host.inputsRefused, 0);
}

// Each dialog keeps its own answer: a choice in the upper dialog never acts
// for the lower one, which does only what it was told itself.
TEST_F(AutoPrompt, NestedDialogsEachActOnTheirOwnChoiceOnly)
{
    enum class Lower { Close, Append, Print };
    struct Case {
        const char* what;
        Lower lower;
        // Both files get "upper", the latest capture, even when the lower dialog was opened for
        // "lower". An empty string stands for a file that was not created.
        std::string upperFile, lowerFile;
        std::size_t jobs;
    };
    const Case cases[] = {
        {"upper appends, lower closed: nothing more", Lower::Close, "upper\n\n", "", 0},
        {"upper appends, lower appends to its own file", Lower::Append, "upper\n\n", "upper\n\n", 0},
        {"upper appends, lower prints", Lower::Print, "upper\n\n", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        fs::remove("PRVN.INI");
        // Rows append, so a file left by the row before would show its text twice.
        fs::remove("upper.txt");
        fs::remove("lower.txt");
        StoreSwitches(true, false);
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        desktop.clipboardSetText("lower");
        desktop.typeText("lower.txt");  // typed into the lower dialog before the upper one opens
        desktop.clipboardSetText("upper");
        desktop.typeText("upper.txt");
        desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);
        // The lower dialog is left without typing again: its field still holds "lower.txt" from
        // before the upper one opened. Had it taken over the upper dialog's name, the text would
        // land twice in "upper.txt".
        if (c.lower == Lower::Close)
            desktop.closeFrame(IDD_AUTOPROMPT);
        else
            desktop.clickButton(IDD_AUTOPROMPT, c.lower == Lower::Append ? IDC_TOFILE : IDC_PRINTER);
        int openAtEnd = -1;
        desktop.then([&] { openAtEnd = PromptsOpenOn(desktop); });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_EQ(openAtEnd, 0);
        EXPECT_EQ(Contents("upper.txt"), c.upperFile);
        EXPECT_EQ(Contents("lower.txt"), c.lowerFile);
        ASSERT_EQ(desktop.printJobs.size(), c.jobs);
        if (c.jobs) {
            // Five bytes of text and the three closing ones make 8.
            EXPECT_EQ(desktop.printJobs[0].bytes, std::string("upper\n\f\0", 8));
        }
        EXPECT_EQ(desktop.inputsRefused, 0);
    }
}

// The session ends (a logout) while the dialog or its warning is open:
// nothing is appended or printed, and the settings are saved.
TEST_F(AutoPrompt, TheSessionEndingWhileItIsOpenCarriesNothingOut)
{
    Write("exists.txt", "old");
    enum class At { Dialog, Warning };
    for (const At at : {At::Dialog, At::Warning}) {
        SCOPED_TRACE(static_cast<int>(at));
        ResetProgramState();
        fs::remove("PRVN.INI");
        // Check-exists is on so that the second round gets its warning; the first round ends the
        // session before a button is pressed.
        StoreSwitches(true, true);
        sim::SimHost desktop;
        Prepare(desktop);
        desktop.chooseMenuItem(IDM_AUTOPROMPT);
        desktop.clipboardSetText("text");
        if (at == At::Warning) {
            desktop.typeText("exists.txt");
            desktop.clickButton(IDD_AUTOPROMPT, IDC_TOFILE);
            desktop.then([&] { EXPECT_TRUE(desktop.messageBoxOpen()); });
        }
        desktop.then([] { pm::input::EndRequested(); });
        // This step has to stay in the queue. If it runs, the program survived the end request.
        desktop.then([] { ADD_FAILURE() << "the program went on after the end request"; });

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_EQ(Contents("exists.txt"), "old");
        EXPECT_FALSE(fs::exists(defaultFile));
        EXPECT_TRUE(desktop.printJobs.empty());
        EXPECT_TRUE(StoredValue().has_value()) << "the settings are saved";
        // The desktop folder does not exist here, so an append to the default file would fail and
        // raise an alarm instead of leaving a file. The empty list rules that out as well.
        EXPECT_TRUE(desktop.alarms.empty());
    }
}

}  // namespace
