// Dragging the text out: TEMP.TXT in the current folder holds exactly the
// whole text, and the drag offers that one file for copying.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/program/program_fixture.h"

namespace {

namespace fs = std::filesystem;

class DragOut : public ProgramTest {
protected:
    DragOut() { InstallHelpLibrary(); }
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
};

TEST_F(DragOut, TheContainerIsTheCurrentFolderWithOneSlash)
{
    const fs::path nested = folder / "work" / "notes";
    fs::create_directories(nested);
    ClipboardBeforeStart("abc\nde");
    host.then([&] { DosSetCurrentDir(nested.c_str()); });
    Drag();
    HWND textControl = NULLHANDLE;
    host.then([&] {
        textControl = Text();
        DosSetCurrentDir("/");
    });
    // In "/" only the file's name is looked at: the drag starts if the
    // folder can be written, and sounds the alarm if not.
    const bool rootHadTempFile = fs::exists("/TEMP.TXT");
    std::string dragFileInRoot;
    host.dragFrom(IDC_TEXT);
    host.then([&] {
        dragFileInRoot = szDragFile;
        if (host.dragRunning())
            host.doEndDrag(0);
    });
    host.then([&] { DosSetCurrentDir(folder.c_str()); });

    EXPECT_EQ(RunProgram(), 0);
    if (!rootHadTempFile)
        fs::remove("/TEMP.TXT");

    const fs::path tempFile = fs::canonical(nested) / "TEMP.TXT";
    EXPECT_EQ(Read(tempFile), "abc\nde");  // byte for byte, no line end added
    ASSERT_GE(host.drags.size(), 1u);
    const pm::DragSpec& drag = host.drags.front();
    EXPECT_EQ(drag.files, std::vector<std::string>{tempFile.string()});
    EXPECT_EQ(drag.supportedOps, DO_COPYABLE);
    EXPECT_EQ(drag.source, textControl);
    EXPECT_TRUE(drag.image.has_value());
    EXPECT_EQ(dragFileInRoot, "/TEMP.TXT");
}

TEST_F(DragOut, TheWholeTextGoesWhateverIsSelectedAndAnEmptyTextGivesAnEmptyFile)
{
    ClipboardBeforeStart("first line\nsecond line");
    host.then([&] { WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5)); });
    Drag();
    std::string afterSelection;
    host.then([&] {
        afterSelection = Read(folder / "TEMP.TXT");
        WinSetWindowText(Text(), "");
    });
    Drag(false);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(afterSelection, "first line\nsecond line");
    EXPECT_TRUE(fs::exists(folder / "TEMP.TXT"));  // a cancelled drag leaves it
    EXPECT_EQ(fs::file_size(folder / "TEMP.TXT"), 0u);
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
    EXPECT_EQ(Read(folder / "TEMP.TXT"), "two, longer");
    EXPECT_EQ(host.drags.size(), 2u);
}

TEST_F(DragOut, ATextAtTheLimitIsDraggedWhole)
{
    std::string full(TEXT_LIMIT, 'x');
    ClipboardBeforeStart(full);
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(fs::file_size(folder / "TEMP.TXT"), TEXT_LIMIT);
}

TEST_F(DragOut, ALinkNamedTempTxtIsReplacedAndItsTargetLeftAlone)
{
    { std::ofstream(folder / "precious.txt") << "keep me"; }
    fs::create_symlink(folder / "precious.txt", folder / "TEMP.TXT");
    ClipboardBeforeStart("dragged");
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Read(folder / "precious.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / "TEMP.TXT"));
    EXPECT_EQ(Read(folder / "TEMP.TXT"), "dragged");
}

TEST_F(DragOut, ADragFileThatCannotBeWrittenSoundsTheAlarmAndStartsNoDrag)
{
    fs::create_directory(folder / "TEMP.TXT");  // no file can take this name, not even root's
    ClipboardBeforeStart("text");
    host.dragFrom(IDC_TEXT);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(host.alarms, std::vector<ULONG>{WA_ERROR});
    EXPECT_TRUE(host.drags.empty());
    EXPECT_TRUE(fs::is_directory(folder / "TEMP.TXT"));
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        entries += entry.path().filename().string().rfind("TEMP.TXT", 0) == 0 ? 1 : 0;
    EXPECT_EQ(entries, 1u);  // nothing left beside it
}

}  // namespace
