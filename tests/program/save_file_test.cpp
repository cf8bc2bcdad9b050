// SPDX-License-Identifier: GPL-3.0-or-later
// Save to file as the user meets it: the file dialog, the question before a
// file is replaced, the bytes on disk, the folder the next dialog opens in,
// and what a failed save leaves behind.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "pm/control_program.h"
#include "tests/program/program_fixture.h"
#include "tests/support/file_size_limit.h"

namespace fs = std::filesystem;

// A disk that reports a lost write only when the file is flushed, as network
// and quota file systems do. Every other flush goes to the kernel.
static bool fFlushFails = false;

// Being defined in the test program with C linkage, this takes the place of the C library's
// fsync() for the code linked with it. With fFlushFails set, the caller sees what a real failed
// flush gives: -1 and errno EIO.
extern "C" int fsync(int fd)
{
    if (fFlushFails) {
        errno = EIO;
        return -1;
    }
    // Goes straight to the kernel, because calling fsync() here would call this same function
    // again without end.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

constexpr char kQuestion[] = "File already exists! Do you want to overwrite it?";

// Binary mode keeps the line breaks as they are on disk. A missing file reads as an empty string,
// so tests that expect no file ask fs::exists() instead.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// bytes can be read back at once.
void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists files and folders alike, without descending, so a leftover temporary file shows up.
// Sorting is needed because a directory iterator promises no order.
std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveFile : public ProgramTest {
protected:
    // The system's temporary folder may be reached through a symbolic link, while the current
    // folder is reported with links resolved. Without canonical() the folder comparisons below
    // could fail for equal folders.
    SaveFile() : home(fs::canonical(folder))
    {
    }
    ~SaveFile() override
    {
        // The flag is shared by all tests in this process, so one that stops early must not leave
        // it set for the next.
        fFlushFails = false;
    }

    // The Save command with the text as it is; the file dialog opens inside it.
    void Save()
    {
        host.chooseMenuItem(IDM_SAVE);
    }
    // The request itself, which also comes with an empty text.
    void RequestSave()
    {
        SendToDialog(UM_SAVEFILE);
    }
    // The text gets into the program by way of the clipboard, which the running program watches.
    // Called between two steps, it changes the text at that point of the script.
    void SetText(const std::string& text)
    {
        host.clipboardSetText(text);
    }

    fs::path home;  // the test's folder, as the process's current folder names it
};

TEST_F(SaveFile, TheNextDialogOpensInTheFolderOfTheLastConfirmedSave)
{
    fs::create_directories(home / "work" / "sub");
    fs::create_directories(home / "x");
    // The process id makes a clash with a real file unlikely; an existing one would bring up the
    // overwrite question, for which no answer is queued.
    const std::string rootName = "/prvn-save-test-" + std::to_string(::getpid()) + ".txt";
    struct Step {
        const char* what;
        std::optional<std::string> chosen;  // nothing: the dialog is cancelled
        std::string saveDirAfter;
    };
    // The text stays empty, so no save writes anything, not even in "/".
    const std::vector<Step> steps = {
        {"a file in the start folder", (home / "note.txt").string(), home.string()},
        {"a file in the root folder", rootName, "/"},
        {"a file in a nested folder", (home / "work" / "sub" / "a.txt").string(), (home / "work" / "sub").string()},
        {"then one in another folder", (home / "x" / "b.txt").string(), (home / "x").string()},
        {"a cancelled save", std::nullopt, (home / "x").string()},
        {"a second cancelled save", std::nullopt, (home / "x").string()},
    };
    std::vector<std::string> saveDirs;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        RequestSave();
        if (steps[i].chosen)
            host.chooseFile(*steps[i].chosen);
        else
            host.cancelFileDialog();
        // This step runs inside RunProgram(), when the loop is long over. It may refer to saveDirs
        // and home, which are still alive then, but must not use `i`.
        host.then([&] {
            saveDirs.push_back(szSaveDir);
            // Somewhere else meanwhile: the next save goes back by itself.
            fs::current_path(home);
        });
    }

    EXPECT_EQ(RunProgram(), 0);

    // Both sizes are settled first because the loop below indexes both lists by step number.
    ASSERT_EQ(saveDirs.size(), steps.size());
    ASSERT_EQ(host.fileDialogs.size(), steps.size());
    EXPECT_EQ(host.fileDialogs[0].folder, home.string()) << "the first save opens where the process started";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(saveDirs[i], steps[i].saveDirAfter);
        // Each folder is checked twice, in szSaveDir and as the start of the following dialog:
        // after the save in "/", fileDialogs[2] must open in "/". The last step has no dialog
        // after it.
        if (i + 1 < steps.size()) {
            EXPECT_EQ(host.fileDialogs[i + 1].folder, steps[i].saveDirAfter) << "where the next dialog opens";
        }
    }
    EXPECT_FALSE(fs::exists(rootName));
    EXPECT_FALSE(fs::exists(home / "note.txt"));
    EXPECT_TRUE(host.alarms.size() == 1 && host.beeps.empty()) << "only the missing help library's alarm";
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(SaveFile, TheFileHoldsTheTextWithCrLfBreaksAndNothingAdded)
{
    struct Case {
        const char* text;
        std::string bytes;
    };
    // Each line feed becomes a carriage return and a line feed, blank lines included: the second
    // text has 9 characters with 3 breaks and gives 12 bytes. The comparison covers the length, so
    // a closing zero byte or an extra break would fail.
    const std::vector<Case> cases = {
        {"abc\nde", std::string("abc\r\nde")},
        {"one\n\ntwo\n", std::string("one\r\n\r\ntwo\r\n")},
        {"x", std::string("x")},
    };
    std::size_t alarmsAtStart = 0;
    // Counted within the script, after the start, because the missing help library has already
    // sounded an alarm by then.
    host.then([&] { alarmsAtStart = host.alarms.size(); });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SetText(cases[i].text);
        // The focus elsewhere, so that only the save can put it into the text.
        host.then([&] {
            WinSetFocus(HWND_DESKTOP, Frame());
            ASSERT_NE(WinQueryFocus(HWND_DESKTOP), Text());
        });
        Save();
        // A new name for each case, so that no save meets an existing file and no question comes
        // up.
        host.chooseFile((home / ("out" + std::to_string(i) + ".txt")).string());
    }
    std::size_t alarmsAtEnd = 0;
    host.then([&] {
        alarmsAtEnd = host.alarms.size();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Text()) << "the text control has the focus after a save";
    });

    EXPECT_EQ(RunProgram(), 0);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(Read(home / ("out" + std::to_string(i) + ".txt")), cases[i].bytes);
    }
    ASSERT_EQ(host.fileDialogs.size(), cases.size());
    const pm::FileDialogSpec& dialog = host.fileDialogs[0];
    EXPECT_EQ(dialog.title, "File Save");
    EXPECT_TRUE(dialog.saveAs);
    EXPECT_EQ(dialog.fileName, "") << "no name offered";
    EXPECT_NE(dialog.ownerFrame, NULLHANDLE);
    EXPECT_TRUE(host.messageBoxes.empty()) << "new files need no question";
    EXPECT_EQ(alarmsAtEnd, alarmsAtStart);
    // Checked once the program has ended: no memory block and no file handle may outlive the
    // saves.
    EXPECT_EQ(pm::LiveMemoryBlocks(), 0u);
    EXPECT_EQ(pm::OpenFileCount(), 0u);
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(SaveFile, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    fs::create_directories(home / "other");
    const fs::path file = home / "other" / "old.txt";
    Write(file, "old bytes");
    SetText("new\ntext");
    std::vector<std::string> contents;
    std::string saveDirAfterNo;
    bool frameEnabledDuringBox = true;
    // Queues one whole save. `answer` is called now, while the script is being built, and queues a
    // step of its own; that step therefore falls after the look at the frame and before the file
    // is read.
    auto ask = [&](std::function<void()> answer) {
        Save();
        host.chooseFile(file.string());
        host.then([&] { frameEnabledDuringBox = frameEnabledDuringBox && WinIsWindowEnabled(Frame()); });
        answer();
        host.then([&] { contents.push_back(Read(file)); });
    };
    ask([&] { host.pressEnter(); });
    host.then([&] { saveDirAfterNo = szSaveDir; });
    ask([&] { host.pressEsc(); });
    ask([&] { host.answerMessageBox(MBID_YES); });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(contents, (std::vector<std::string>{"old bytes", "old bytes", "new\r\ntext"}))
        << "Enter (the default No) and Esc keep the file; Yes replaces it";
    EXPECT_EQ(saveDirAfterNo, (home / "other").string()) << "the folder is remembered even when declined";
    ASSERT_EQ(host.messageBoxes.size(), 3u);
    const pm::MessageBoxSpec& box = host.messageBoxes[0];
    EXPECT_EQ(box.title, "ATTENTION!");
    EXPECT_EQ(box.text, kQuestion);
    EXPECT_EQ(box.style, 0x124u);
    EXPECT_EQ(box.icon, pm::MessageIcon::Warning);
    EXPECT_EQ(box.defaultButton, MBID_NO);
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0].id, MBID_YES);
    EXPECT_EQ(box.buttons[1].id, MBID_NO);
    EXPECT_NE(box.ownerFrame, NULLHANDLE);
    EXPECT_FALSE(frameEnabledDuringBox) << "the main window waits for the answer";
    // A single entry also shows that the replacement left no temporary file beside the target.
    EXPECT_EQ(Entries(home / "other"), std::vector<std::string>{"old.txt"});
    EXPECT_TRUE(host.alarms.size() == 1) << "only the missing help library's alarm";
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(SaveFile, AnEmptyTextCreatesAndTouchesNothingAndMakesNoSound)
{
    const fs::path existing = home / "kept.txt";
    Write(existing, "kept");
    // Equal bytes alone would not show that the file was left alone; the time stamp also reveals a
    // rewrite with the same content.
    const fs::file_time_type stamp = fs::last_write_time(existing);
    std::size_t alarmsAtStart = 0;
    host.then([&] { alarmsAtStart = host.alarms.size(); });
    RequestSave();
    host.chooseFile((home / "new.txt").string());
    RequestSave();
    host.chooseFile(existing.string());
    // Even a Yes must not empty the file: with no text there is nothing to save, and the old bytes
    // stay.
    host.answerMessageBox(MBID_YES);
    std::size_t alarmsAtEnd = 0;
    host.then([&] { alarmsAtEnd = host.alarms.size(); });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(host.fileDialogs.size(), 2u) << "the dialogs run as usual";
    EXPECT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_FALSE(fs::exists(home / "new.txt"));
    EXPECT_EQ(Read(existing), "kept");
    EXPECT_EQ(fs::last_write_time(existing), stamp);
    EXPECT_EQ(alarmsAtEnd, alarmsAtStart);
    EXPECT_TRUE(host.beeps.empty());
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(SaveFile, ClipboardChangesWhileTheDialogsAreOpenAreCapturedAndSaved)
{
    const fs::path file = home / "live.txt";
    std::string shownDuringDialog, shownDuringBox, afterFirstSave;
    SetText("before");
    Save();
    // Queued after Save(), so it happens with the file dialog still open. The file must hold this
    // text and not "before", which means the text is taken after the dialog closes and not when
    // the command is chosen.
    SetText("changed while the dialog is open");
    host.then([&] { shownDuringDialog = TextShown(); });
    host.chooseFile(file.string());
    host.then([&] { afterFirstSave = Read(file); });
    // The file exists by now, so this save asks first. The clipboard changes again during the
    // question, and that latest text is what Yes must write.
    Save();
    host.chooseFile(file.string());
    SetText("changed while the question is open");
    host.then([&] { shownDuringBox = TextShown(); });
    host.answerMessageBox(MBID_YES);

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(shownDuringDialog, "changed while the dialog is open");
    EXPECT_EQ(afterFirstSave, "changed while the dialog is open");
    EXPECT_EQ(shownDuringBox, "changed while the question is open");
    EXPECT_EQ(Read(file), "changed while the question is open");
    EXPECT_EQ(host.inputsRefused, 0);
}

TEST_F(SaveFile, AFailedSaveSoundsOneAlarmAndLeavesTheOldFileAsItWas)
{
    fs::create_directories(home / "target");
    const fs::path existing = home / "target" / "precious.txt";
    Write(existing, "precious bytes");
    // Empty until a case calls emplace(), which puts the limit in force; reset() lifts it. The
    // limit of 4 is far below the 40 characters of the text, so the write cannot finish.
    std::optional<ScopedFileSizeLimit> limit;
    struct Case {
        const char* what;
        fs::path chosen;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"a folder that does not exist", home / "missing" / "a.txt", [] {}},
        {"a full disk, new file", home / "target" / "new.txt", [&] { limit.emplace(4); }},
        {"a full disk, replacing", existing, [&] { limit.emplace(4); }},
        {"a flush that fails, new file", home / "target" / "new.txt", [] { fFlushFails = true; }},
        {"a flush that fails, replacing", existing, [] { fFlushFails = true; }},
        {"a name too long to be taken whole", home / "target" / std::string(250, 'n'), [] {}},
    };
    // Sized before any step is queued, because the steps keep pointers and indexes into these
    // vectors; growing them later would leave the pointers dangling.
    std::vector<std::size_t> alarms(cases.size());
    std::vector<ULONG> lastAlarm(cases.size());
    SetText("a text longer than the disk has room for");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The pointer is copied into the step, as a reference to `i` would be dead by the time the
        // step runs.
        std::size_t* before = &alarms[i];
        host.then([&, before] { *before = host.alarms.size(); });
        Save();
        // While the dialog is open: the save runs as soon as it closes.
        host.then(cases[i].arrange);
        host.chooseFile(cases[i].chosen.string());
        // Evaluated while the script is being built, when precious.txt is the one file in the
        // folder. The two "replacing" cases thus get an answer queued and the others none, which
        // holds only as long as no failed save leaves new.txt behind.
        if (fs::exists(cases[i].chosen))
            host.answerMessageBox(MBID_YES);
        host.then([&, i] {
            // The slot held the count before the save and now gets the difference. With one alarm
            // from the start, the first case goes from 1 to 2 and stores 1, the second from 2 to 3
            // and stores 1 again.
            alarms[i] = host.alarms.size() - alarms[i];
            lastAlarm[i] = host.alarms.empty() ? 0 : host.alarms.back();
            // Both disturbances end here, before the next case and before the program saves its
            // settings on closing.
            limit.reset();
            fFlushFails = false;
            SCOPED_TRACE(cases[i].what);
            EXPECT_EQ(Entries(home / "target"), std::vector<std::string>{"precious.txt"}) << "no new or temporary file";
            EXPECT_EQ(Read(existing), "precious bytes");
            EXPECT_EQ(pm::LiveMemoryBlocks(), 0u);
            EXPECT_EQ(pm::OpenFileCount(), 0u);
        });
    }

    EXPECT_EQ(RunProgram(), 0);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(alarms[i], 1u);
        EXPECT_EQ(lastAlarm[i], WA_ERROR);
    }
    EXPECT_FALSE(fs::exists(home / "missing"));
    EXPECT_EQ(host.inputsRefused, 0);
}

// A question that ends without the user's answer is No: the box cannot be
// shown, or the session ends (a logout) while it is open. The file keeps its
// bytes and the program ends as a close does, its settings saved.
TEST_F(SaveFile, AnOverwriteQuestionNobodyAnsweredWritesNothing)
{
    const fs::path file = home / "old.txt";
    for (const bool boxFails : {true, false}) {
        SCOPED_TRACE(boxFails ? "the box cannot be shown" : "the session ends at the question");
        // The fixture resets the program once per test, but this test starts it twice, so each
        // round needs a fresh state.
        ResetProgramState();
        // Otherwise the settings of the first round would satisfy the check for a stored value in
        // the second.
        fs::remove("PRVN.INI");
        Write(file, "old bytes");
        // A new desktop for each round keeps its script and windows apart from the other's.
        // RunProgram() gets it by name, so nothing is played on `host`.
        sim::SimHost desktop;
        desktop.messageBoxFails = boxFails;
        desktop.clipboardSetText("new text");
        desktop.chooseMenuItem(IDM_SAVE);
        desktop.chooseFile(file.string());
        if (!boxFails) {
            desktop.then([&] { EXPECT_TRUE(desktop.messageBoxOpen()); });
            desktop.then([] { pm::input::EndRequested(); });
            // Must never run: the program has to end at the request, with this step still waiting
            // in the script.
            desktop.then([] { ADD_FAILURE() << "the program went on after the end request"; });
        }

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_EQ(Read(file), "old bytes");
        EXPECT_EQ(Entries(home).size(), 2u) << "old.txt and PRVN.INI, no temporary file";
        EXPECT_TRUE(StoredValue().has_value()) << "the settings are saved";
        EXPECT_EQ(pm::OpenFileCount(), 0u);
    }
}

// The name is swapped for a link to another file while the user is asked:
// Yes was said about the old file, so neither file is written.
TEST_F(SaveFile, ANameSwappedWhileTheQuestionIsOpenIsNotSaved)
{
    const fs::path file = home / "asked.txt";
    const fs::path elsewhere = home / "elsewhere.txt";
    Write(file, "asked about");
    Write(elsewhere, "not asked about");
    std::size_t alarmsBefore = 0;
    SetText("new text");
    Save();
    host.chooseFile(file.string());
    // Runs between the choice of the file and the answer, so the question has been asked about the
    // old file when the name changes its meaning.
    host.then([&] {
        alarmsBefore = host.alarms.size();
        // The old file has to go first, since a link cannot be created under a name that is taken.
        fs::remove(file);
        fs::create_symlink(elsewhere, file);
    });
    host.answerMessageBox(MBID_YES);

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(Read(elsewhere), "not asked about");
    // Together with the unchanged bytes above, this shows that the save neither wrote through the
    // link nor put a new file in its place.
    EXPECT_TRUE(fs::is_symlink(file));
    // Exactly one more alarm than before the swap: the refused save is reported to the user, and
    // reported once.
    EXPECT_EQ(host.alarms.size(), alarmsBefore + 1);
    EXPECT_EQ(host.alarms.back(), WA_ERROR);
    EXPECT_EQ(pm::OpenFileCount(), 0u);
}

}  // namespace
