// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the text out: each drag's TEMP.TXT, in a folder of its own in the
// window system's drag folder, holds exactly the whole text, the drag offers
// that one file for copying, and no later drag rewrites it.

#include <errno.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/program/program_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

class DragOut : public ProgramTest {
protected:
    DragOut()
    {
        InstallHelpLibrary();
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Drags once from the text control and drops (or cancels).
    void Drag(bool dropped = true)
    {
        host.dragFrom(IDC_TEXT);
        if (dropped)
            host.drop();
        else
            host.cancelDrag();
    }
    // The file the n-th drag offered.
    fs::path Offered(std::size_t n) const
    {
        return host.drags.at(n).files.at(0).path;
    }

    const fs::path runtime = folder / "runtime";
    const fs::path dragFolder = runtime / (std::string(program_invocation_short_name) + "-drag");

private:
    ScopedEnv runtimeVariable_{"XDG_RUNTIME_DIR", runtime.string()};
};

TEST_F(DragOut, TheFileIsInADragFolderOfItsOwnAndTheItemIsAPlainTextFile)
{
    ClipboardBeforeStart("abc\nde");
    Drag();
    HWND textControl = NULLHANDLE;
    host.then([&] { textControl = Text(); });

    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(host.drags.size(), 1u);
    const pm::DragSpec& drag = host.drags.front();
    ASSERT_EQ(drag.files.size(), 1u);
    const fs::path offered = drag.files[0].path;
    EXPECT_EQ(offered.filename(), "TEMP.TXT");
    EXPECT_EQ(offered.parent_path().parent_path(), dragFolder);
    EXPECT_EQ(fs::status(offered.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(Read(offered), "abc\nde");  // byte for byte, no line end added
    EXPECT_EQ(std::string(szDragFile), offered.string());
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
    {
        std::ofstream(saved / "TEMP.TXT") << "the user's own";
    }
    ClipboardBeforeStart("dragged");
    host.then([&] { DosSetCurrentDir(saved.c_str()); });
    Drag();
    host.then([&] { DosSetCurrentDir(folder.c_str()); });

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(Read(saved / "TEMP.TXT"), "the user's own");
    EXPECT_EQ(Read(Offered(0)), "dragged");
}

TEST_F(DragOut, TheWholeTextGoesWhateverIsSelectedAndAnEmptyTextGivesAnEmptyFile)
{
    ClipboardBeforeStart("first line\nsecond line");
    host.then([&] { WinSendMsg(Text(), MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5)); });
    Drag();
    host.then([&] { WinSetWindowText(Text(), ""); });
    Drag(false);

    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(host.drags.size(), 2u);
    EXPECT_EQ(Read(Offered(0)), "first line\nsecond line");
    EXPECT_TRUE(fs::exists(Offered(1)));  // a cancelled drag leaves it
    EXPECT_EQ(fs::file_size(Offered(1)), 0u);
    EXPECT_TRUE(host.alarms.empty());
}

// A target may read the file some time after the drop, and an editor may
// have opened it: a later drag, even a cancelled one, leaves it as it was.
TEST_F(DragOut, EachDragHasAFileOfItsOwnThatNoLaterDragRewrites)
{
    ClipboardBeforeStart("TEXT-A first drag");
    Drag();
    host.clipboardSetText("TEXT-B second drag, longer");
    Drag(false);
    host.clipboardSetText("TEXT-C");
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(host.drags.size(), 3u);
    EXPECT_EQ(Read(Offered(0)), "TEXT-A first drag");
    EXPECT_EQ(Read(Offered(1)), "TEXT-B second drag, longer");
    EXPECT_EQ(Read(Offered(2)), "TEXT-C");
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(Offered(n).filename(), "TEMP.TXT");
        EXPECT_EQ(Offered(n).parent_path().parent_path(), dragFolder);
    }
    EXPECT_NE(Offered(0), Offered(1));
    EXPECT_NE(Offered(1), Offered(2));
    EXPECT_NE(Offered(0), Offered(2));
}

TEST_F(DragOut, ATextAtTheLimitIsDraggedWhole)
{
    std::string full(TEXT_LIMIT, 'x');
    ClipboardBeforeStart(full);
    Drag();

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(fs::file_size(Offered(0)), TEXT_LIMIT);
}

TEST_F(DragOut, NoDragFolderSoundsTheAlarmAndStartsNoDrag)
{
    {
        std::ofstream(dragFolder) << "a file by the drag folder's name";
    }
    ClipboardBeforeStart("text");
    host.dragFrom(IDC_TEXT);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(host.alarms, std::vector<ULONG>{WA_ERROR});
    EXPECT_TRUE(host.drags.empty());
    EXPECT_EQ(Read(dragFolder), "a file by the drag folder's name");
}

TEST_F(DragOut, AFileThatCannotBeWrittenSoundsTheAlarmStartsNoDragAndIsNotLeft)
{
    ClipboardBeforeStart("longer than the limit");
    std::optional<ScopedFileSizeLimit> limit;
    host.then([&] { limit.emplace(4); });
    host.dragFrom(IDC_TEXT);
    host.then([&] { limit.reset(); });

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(host.alarms, std::vector<ULONG>{WA_ERROR});
    EXPECT_TRUE(host.drags.empty());
    for (const auto& drag : fs::directory_iterator(dragFolder))
        EXPECT_TRUE(fs::is_empty(drag.path())) << drag.path();
}

}  // namespace
