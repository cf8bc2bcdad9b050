// Dragging the text out: TEMP.TXT in the window system's drag folder holds
// exactly the whole text, and the drag offers that one file for copying.

#include <errno.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/program/program_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

class DragOut : public ProgramTest {
protected:
    DragOut() {
        InstallHelpLibrary();
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Drags once from the text control and drops (or cancels).
    void Drag(bool dropped = true) {
        host.dragFrom(IDC_TEXT);
        if (dropped)
            host.drop();
        else
            host.cancelDrag();
    }

    const fs::path runtime = folder / "runtime";
    const fs::path dragFolder = runtime / (std::string(program_invocation_short_name) + "-drag");
    const fs::path tempFile = dragFolder / "TEMP.TXT";

private:
    ScopedEnv runtimeVariable_{"XDG_RUNTIME_DIR", runtime.string()};
};

TEST_F(DragOut, TheFileIsTheDragFoldersAndTheItemIsAPlainTextFile)
{
    ClipboardBeforeStart("abc\nde");
    Drag();
    HWND textControl = NULLHANDLE;
    host.then([&] { textControl = Text(); });

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Read(tempFile), "abc\nde");  // byte for byte, no line end added
    EXPECT_EQ(std::string(szDragFile), tempFile.string());
    ASSERT_EQ(host.drags.size(), 1u);
    const pm::DragSpec& drag = host.drags.front();
    ASSERT_EQ(drag.files.size(), 1u);
    EXPECT_EQ(drag.files[0].path, tempFile.string());
    EXPECT_EQ(drag.files[0].type, "Plain Text");
    EXPECT_EQ(drag.files[0].rendering, "(DRM_OS2FILE)x(DRF_TEXT,DRF_UNKNOWN)");
    EXPECT_EQ(drag.files[0].itemId, 100u);
    EXPECT_EQ(drag.supportedOps, DO_COPYABLE);
    EXPECT_EQ(drag.source, textControl);
    EXPECT_TRUE(drag.image.has_value());
}

// After a Save the current folder is the save folder, where the user may
// keep a TEMP.TXT of their own.
TEST_F(DragOut, AUsersTempTxtInTheCurrentFolderIsLeftAlone)
{
    const fs::path saved = folder / "saved";
    fs::create_directories(saved);
    { std::ofstream(saved / "TEMP.TXT") << "the user's own"; }
    ClipboardBeforeStart("dragged");
    host.then([&] { DosSetCurrentDir(saved.c_str()); });
    Drag();
    host.then([&] { DosSetCurrentDir(folder.c_str()); });

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Read(saved / "TEMP.TXT"), "the user's own");
    EXPECT_EQ(Read(tempFile), "dragged");
}

TEST_F(DragOut, TheWholeTextGoesWhateverIsSelectedAndAnEmptyTextGivesAnEmptyFile)
{
    ClipboardBeforeStart("first line\nsecond line");
    host.then([&] { WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5)); });
    Drag();
    std::string afterSelection;
    host.then([&] {
        afterSelection = Read(tempFile);
        WinSetWindowText(Text(), "");
    });
    Drag(false);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(afterSelection, "first line\nsecond line");
    EXPECT_TRUE(fs::exists(tempFile));  // a cancelled drag leaves it
    EXPECT_EQ(fs::file_size(tempFile), 0u);
    EXPECT_EQ(host.drags.size(), 2u);
    EXPECT_TRUE(host.alarms.empty());
}

TEST_F(DragOut, ASecondDragReplacesTheFirstFile)
{
    ClipboardBeforeStart("one");
    Drag();
    host.clipboardSetText("two, longer");
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Read(tempFile), "two, longer");
    EXPECT_EQ(host.drags.size(), 2u);
}

TEST_F(DragOut, ATextAtTheLimitIsDraggedWhole)
{
    std::string full(TEXT_LIMIT, 'x');
    ClipboardBeforeStart(full);
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(fs::file_size(tempFile), TEXT_LIMIT);
}

TEST_F(DragOut, ALinkNamedTempTxtIsReplacedAndItsTargetLeftAlone)
{
    { std::ofstream(folder / "precious.txt") << "keep me"; }
    fs::create_directory(dragFolder, runtime);
    fs::create_symlink(folder / "precious.txt", tempFile);
    ClipboardBeforeStart("dragged");
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Read(folder / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(tempFile));
    EXPECT_EQ(Read(tempFile), "dragged");
}

TEST_F(DragOut, ADragFileThatCannotBeWrittenSoundsTheAlarmAndStartsNoDrag)
{
    fs::create_directory(dragFolder, runtime);
    fs::create_directory(tempFile);  // no file can take this name, not even root's
    ClipboardBeforeStart("text");
    host.dragFrom(IDC_TEXT);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(host.alarms, std::vector<ULONG>{WA_ERROR});
    EXPECT_TRUE(host.drags.empty());
    EXPECT_TRUE(fs::is_directory(tempFile));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dragFolder))
        entries += entry.path().filename().string().rfind("TEMP.TXT", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 1u);  // nothing left beside it
}

}  // namespace
