// SPDX-License-Identifier: GPL-3.0-or-later
// The drag manager: items set into drag information, string handles, a drag
// that the host ends in a drop or a cancel, and the folders each drag's
// files go in.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"
#include "tests/unit/layer_fixture.h"

namespace {

// Checks drags with the simulated host and then, through DragDirTest, the numbered folders that
// DrgQueryDragDir makes on disk for the dragged files. DragTest builds items from string handles,
// sets them into drag information and queues the drop or cancel before DrgDrag, which does not
// return until the host has ended the drag. DragDirTest needs no host: it points the environment
// variables into a scratch folder and looks at what each query leaves there.
class DragTest : public LayerTest {
protected:
    DragTest() {
        frame = CreateFrame(FCF_TITLEBAR, 256, WS_VISIBLE);
        source = CreateChild(frame, 1000);
    }
    // Type and rendering handles stay zero unless a test fills them in, and the host then gets an
    // empty type.
    DRAGITEM Item(PCSZ container, PCSZ name, USHORT ops) {
        DRAGITEM item{};
        item.hwndItem = source;
        item.hstrContainerName = DrgAddStrHandle(container);
        item.hstrSourceName = DrgAddStrHandle(name);
        item.fsSupportedOps = ops;
        return item;
    }
    HWND frame;
    HWND source;
};

TEST_F(DragTest, ItemsAreSetOnlyWithTheirSizeAndWithinTheInformation) {
    PDRAGINFO info = DrgAllocDraginfo(1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->cditem, 1u);
    DRAGITEM item = Item("/tmp/", "TEMP.TXT", DO_COPYABLE);
    EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item - 1, 0));
    // The information holds one item, so 0 is its only valid index.
    EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item, 1));
    EXPECT_FALSE(DrgSetDragitem(nullptr, &item, sizeof item, 0));
    EXPECT_TRUE(DrgSetDragitem(info, &item, sizeof item, 0));

    CHAR name[16] = "";
    EXPECT_EQ(DrgQueryStrName(item.hstrSourceName, sizeof name, name), 8u);
    EXPECT_STREQ(name, "TEMP.TXT");
    EXPECT_TRUE(DrgDeleteStrHandle(item.hstrSourceName));
    // A deleted handle gives length 0, as an empty name would.
    EXPECT_EQ(DrgQueryStrName(item.hstrSourceName, sizeof name, name), 0u);
    EXPECT_TRUE(DrgFreeDraginfo(info));
    // The second call is refused, so freeing twice is reported to the caller.
    EXPECT_FALSE(DrgFreeDraginfo(info));
}

TEST_F(DragTest, TheHostIsOfferedTheFilesAndTheOperationsEveryItemAllows) {
    PDRAGINFO info = DrgAllocDraginfo(2);
    DRAGITEM first = Item("/home/u/", "a.txt", DO_COPYABLE | DO_MOVEABLE);
    // The id and the two strings are set on the first item only, so the second shows what the host
    // gets without them.
    first.ulItemID = 7;
    first.hstrType = DrgAddStrHandle("Plain Text");
    first.hstrRMF = DrgAddStrHandle("(DRM_OS2FILE)x(DRF_TEXT)");
    DRAGITEM second = Item("/", "b.txt", DO_COPYABLE);
    DrgSetDragitem(info, &first, sizeof first, 0);
    DrgSetDragitem(info, &second, sizeof second, 1);

    bool enabledMeanwhile = false;
    // Runs while DrgDrag is waiting; sim.drop then ends the drag, so the order of these two steps
    // matters.
    sim.then([&] { enabledMeanwhile = WinIsWindowEnabled(frame); });
    sim.drop();
    // A drop returns a window, here the desktop, while the cancelled drag below returns
    // NULLHANDLE.
    EXPECT_EQ(DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, nullptr), HWND_DESKTOP);
    EXPECT_EQ(info->usOperation, DO_COPY);
    EXPECT_TRUE(enabledMeanwhile);  // a drag disables nothing
    ASSERT_EQ(sim.drags.size(), 1u);
    ASSERT_EQ(sim.drags[0].files.size(), 2u);
    const pm::DragFile& a = sim.drags[0].files[0];
    EXPECT_EQ(a.path, "/home/u/a.txt");
    EXPECT_EQ(a.type, "Plain Text");
    EXPECT_EQ(a.rendering, "(DRM_OS2FILE)x(DRF_TEXT)");
    EXPECT_EQ(a.itemId, 7u);
    EXPECT_EQ(sim.drags[0].files[1].path, "/b.txt");
    EXPECT_EQ(sim.drags[0].files[1].type, "");
    // The first item allows copy and move, the second copy only; what they share is copy.
    EXPECT_EQ(sim.drags[0].supportedOps, DO_COPYABLE);
    EXPECT_EQ(sim.drags[0].source, source);

    sim.cancelDrag();
    // DrgDrag does not free the information, so the same one serves a second drag and is freed by
    // the caller.
    EXPECT_EQ(DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, nullptr), NULLHANDLE);
    DrgFreeDraginfo(info);
}

namespace fs = std::filesystem;

// The scratch folder is declared before the variables because HOME is built from it. Both XDG
// variables start with no value, which keeps the queries out of the real user's folders.
class DragDirTest : public ::testing::Test {
protected:
    // The overload with an error code does not throw on a file system error, which in a destructor
    // would end the program.
    ~DragDirTest() override {
        std::error_code error;
        fs::remove_all(scratch, error);
    }
    // Only the runtime folder is made. The cache and home folders are left out, so the queries
    // have to create them.
    static fs::path FreshScratch() {
        const fs::path folder = fs::temp_directory_path() / ("parvane-dragdir-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "runtime");
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        return folder;
    }
    // Each successful call makes a new folder and uses up a number, so calling it twice gives two
    // different answers. A failure comes back as no value.
    static std::optional<std::string> Query() {
        char folder[512];
        ULONG cb = sizeof folder;
        if (DrgQueryDragDir(folder, &cb) != NO_ERROR) return std::nullopt;
        EXPECT_EQ(cb, std::char_traits<char>::length(folder) + 1);
        return folder;
    }
    // Looks at the entry itself and does not follow a link.
    static fs::perms Mode(const fs::path& path) { return fs::symlink_status(path).permissions(); }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    const fs::path scratch = FreshScratch();
    // The drag folder carries the running program's short name, so the expected path follows the
    // test binary's name.
    const std::string name = std::string(program_invocation_short_name) + "-drag";

private:
    ScopedEnv home_{"HOME", (scratch / "home").string()};
    ScopedEnv cache_{"XDG_CACHE_HOME", std::nullopt};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
};

// A drag's own folder: a number in the drag folder.
std::uint64_t NumberOf(const fs::path& dragOfOne) {
    // stoull throws when the name does not start with a number, which fails the test.
    return std::stoull(dragOfOne.filename().string());
}

TEST_F(DragDirTest, EachDragHasAPrivateFolderInTheRuntimeFolderElseInTheCacheFolder) {
    struct Case {
        const char* what;
        std::optional<std::string> runtime, cache;
        fs::path expected;
    };
    const std::string runtime = (scratch / "runtime").string();
    const Case cases[] = {
        {"the runtime folder", runtime, (scratch / "cache").string(), scratch / "runtime" / name},
        {"a runtime folder given with a '/' at its end", runtime + "/", std::nullopt, scratch / "runtime" / name},
        {"no runtime folder: the cache folder", std::nullopt, (scratch / "cache").string(), scratch / "cache" / name},
        {"a relative runtime folder counts as none", std::string("runtime"), (scratch / "c2").string(),
         scratch / "c2" / name},
        {"neither: the cache folder in the home folder", std::nullopt, std::nullopt,
         scratch / "home" / ".cache" / name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These live for one pass of the loop. A missing value stands for an unset variable.
        ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnv cacheVariable("XDG_CACHE_HOME", c.cache);
        const std::optional<std::string> first = Query();
        const std::optional<std::string> second = Query();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(fs::path(*first).parent_path(), c.expected);
        EXPECT_EQ(fs::path(*second).parent_path(), c.expected);
        // Numbers go up with each drag, which is what tells newer folders from older ones.
        EXPECT_GT(NumberOf(*second), NumberOf(*first));
        EXPECT_EQ(Mode(c.expected), fs::perms::owner_all);
        EXPECT_EQ(Mode(*first), fs::perms::owner_all);
        EXPECT_EQ(Mode(*second), fs::perms::owner_all);
    }
}

TEST_F(DragDirTest, AFolderThereAlreadyIsUsedOnlyWhenItIsARealFolderAndIsMadePrivate) {
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", (scratch / "runtime").string());
    const fs::path folder = scratch / "runtime" / name;

    fs::create_directory(folder);
    // Open to group and others on purpose, to see it cut back to the owner alone.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);
    { std::ofstream(folder / "TEMP.TXT") << "an earlier drag"; }
    const std::optional<std::string> drag = Query();
    ASSERT_TRUE(drag);
    EXPECT_EQ(fs::path(*drag).parent_path(), folder);
    EXPECT_EQ(Mode(folder), fs::perms::owner_all);
    // Taking over a folder changes its mode but leaves its contents in place.
    EXPECT_TRUE(fs::exists(folder / "TEMP.TXT"));

    fs::remove_all(folder);
    fs::create_directory(scratch / "elsewhere");
    fs::create_directory_symlink(scratch / "elsewhere", folder);
    EXPECT_EQ(Query(), std::nullopt);  // a link may lead anywhere
    // The refusal must come before anything is made, or a drag folder would appear behind the
    // link.
    EXPECT_TRUE(fs::is_empty(scratch / "elsewhere"));
    fs::remove(folder);

    { std::ofstream(folder) << "a file by that name"; }
    EXPECT_EQ(Query(), std::nullopt);
}

// Another process of the user's may share the drag folder, and whatever is
// in it may be a link.
TEST_F(DragDirTest, ADragsFolderIsAlwaysNewAndNeverOneThereAlready) {
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", (scratch / "runtime").string());
    const fs::path folder = fs::path(*Query()).parent_path();
    // The line above has already used one number to find the folder; this is the next one.
    const std::uint64_t first = NumberOf(*Query());

    fs::create_directory(folder / std::to_string(first + 5));  // another process's latest drag
    fs::create_directory(scratch / "elsewhere");
    fs::create_directory_symlink(scratch / "elsewhere", folder / std::to_string(first + 6));
    const fs::path next = *Query();
    // The new number goes past the highest name there, link included: entries at first + 5 and
    // first + 6 lead to first + 7.
    EXPECT_EQ(NumberOf(next), first + 7);
    EXPECT_TRUE(fs::is_empty(next));
    EXPECT_TRUE(fs::is_directory(folder / std::to_string(first + 5)));
    EXPECT_TRUE(fs::is_symlink(folder / std::to_string(first + 6)));

    // A number is never given twice, even when its folder has gone.
    fs::remove(next);
    // With the folder removed, the highest name on disk is first + 6 again, so the last number
    // given has to be remembered apart from the disk.
    EXPECT_GT(NumberOf(*Query()), first + 7);
}

TEST_F(DragDirTest, TheLatestDragsAndTheYoungOnesStayAndOlderOnesGoAtTheNextDrag) {
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", (scratch / "runtime").string());
    std::vector<fs::path> drags;
    for (int i = 0; i < 12; ++i) drags.emplace_back(*Query());
    const fs::path folder = drags[0].parent_path();
    { std::ofstream(drags[0] / "TEMP.TXT") << "an old drag"; }
    { std::ofstream(scratch / "precious.txt") << "keep me"; }
    // Drag 1 will be removed. Its link must go without the file it points to being touched.
    fs::create_symlink(scratch / "precious.txt", drags[1] / "TEMP.TXT");
    { std::ofstream(folder / "TEMP.TXT") << "not a drag's folder"; }
    // The times are set after the files are written, because adding an entry to a folder renews
    // its modification time.
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (std::size_t i = 0; i < drags.size(); ++i)
        if (i != 2) fs::last_write_time(drags[i], anHourAgo);  // drag 2 is young: a late drop may ask for it

    drags.emplace_back(*Query());
    for (std::size_t i = 0; i < drags.size(); ++i) {
        SCOPED_TRACE(i);
        // With 13 drags, i + 8 >= 13 holds from 5 on, so the latest eight stay. Of the older ones
        // 0, 1, 3 and 4 go and the young 2 stays.
        const bool latest = i + 8 >= drags.size();
        EXPECT_EQ(fs::exists(drags[i]), latest || i == 2);
    }
    EXPECT_EQ(Read(scratch / "precious.txt"), "keep me");
    // A plain file in the drag folder is no drag's folder, so the clearing leaves it alone.
    EXPECT_EQ(Read(folder / "TEMP.TXT"), "not a drag's folder");

    drags.emplace_back(*Query());  // the next drag: one more goes
    // With 14 drags the latest eight begin at 6, so 5 is now old enough to go.
    EXPECT_FALSE(fs::exists(drags[5]));
    EXPECT_TRUE(fs::exists(drags[6]));
}

TEST_F(DragDirTest, AShortBufferIsToldTheSizeNeededAndKeepsNoFolder) {
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", (scratch / "runtime").string());
    const fs::path folder = fs::path(*Query()).parent_path();
    // The entries are counted to show that the failed query below leaves no new folder behind.
    const std::size_t before = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    char path[4];
    ULONG cb = sizeof path;
    EXPECT_EQ(DrgQueryDragDir(path, &cb), ERROR_BUFFER_OVERFLOW);
    // A separator, at least one digit and the NUL make three characters more than the folder's own
    // path.
    EXPECT_GT(cb, folder.string().size() + 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), before);
    EXPECT_EQ(DrgQueryDragDir(nullptr, &cb), ERROR_INVALID_PARAMETER);

    // One character to spare, since the next number may be a digit longer, as from 9 to 10.
    std::vector<char> enough(cb + 1);
    ULONG cbEnough = static_cast<ULONG>(enough.size());
    EXPECT_EQ(DrgQueryDragDir(enough.data(), &cbEnough), NO_ERROR);
    EXPECT_EQ(cbEnough, std::char_traits<char>::length(enough.data()) + 1);
}

}  // namespace
