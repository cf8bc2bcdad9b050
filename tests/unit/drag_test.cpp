// The drag manager: items set into drag information, string handles, a drag
// that the host ends in a drop or a cancel, and the program's drag folder.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/unit/layer_fixture.h"

namespace {

class DragTest : public LayerTest {
protected:
    DragTest() {
        frame = CreateFrame(FCF_TITLEBAR, 256, WS_VISIBLE);
        source = CreateChild(frame, 1000);
    }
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
    EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item, 1));
    EXPECT_FALSE(DrgSetDragitem(nullptr, &item, sizeof item, 0));
    EXPECT_TRUE(DrgSetDragitem(info, &item, sizeof item, 0));

    CHAR name[16] = "";
    EXPECT_EQ(DrgQueryStrName(item.hstrSourceName, sizeof name, name), 8u);
    EXPECT_STREQ(name, "TEMP.TXT");
    EXPECT_TRUE(DrgDeleteStrHandle(item.hstrSourceName));
    EXPECT_EQ(DrgQueryStrName(item.hstrSourceName, sizeof name, name), 0u);
    EXPECT_TRUE(DrgFreeDraginfo(info));
    EXPECT_FALSE(DrgFreeDraginfo(info));
}

TEST_F(DragTest, TheHostIsOfferedTheFilesAndTheOperationsEveryItemAllows) {
    PDRAGINFO info = DrgAllocDraginfo(2);
    DRAGITEM first = Item("/home/u/", "a.txt", DO_COPYABLE | DO_MOVEABLE);
    first.ulItemID = 7;
    first.hstrType = DrgAddStrHandle("Plain Text");
    first.hstrRMF = DrgAddStrHandle("(DRM_OS2FILE)x(DRF_TEXT)");
    DRAGITEM second = Item("/", "b.txt", DO_COPYABLE);
    DrgSetDragitem(info, &first, sizeof first, 0);
    DrgSetDragitem(info, &second, sizeof second, 1);

    bool enabledMeanwhile = false;
    sim.then([&] { enabledMeanwhile = WinIsWindowEnabled(frame); });
    sim.drop();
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
    EXPECT_EQ(sim.drags[0].supportedOps, DO_COPYABLE);
    EXPECT_EQ(sim.drags[0].source, source);

    sim.cancelDrag();
    EXPECT_EQ(DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, nullptr), NULLHANDLE);
    DrgFreeDraginfo(info);
}

namespace fs = std::filesystem;

class DragDirTest : public ::testing::Test {
protected:
    ~DragDirTest() override {
        std::error_code error;
        fs::remove_all(scratch, error);
    }
    static fs::path FreshScratch() {
        const fs::path folder = fs::temp_directory_path() / ("parvane-dragdir-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "runtime");
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        return folder;
    }
    static std::optional<std::string> Query() {
        char folder[512];
        ULONG cb = sizeof folder;
        if (DrgQueryDragDir(folder, &cb) != NO_ERROR) return std::nullopt;
        EXPECT_EQ(cb, std::char_traits<char>::length(folder) + 1);
        return folder;
    }
    static fs::perms Mode(const fs::path& path) { return fs::symlink_status(path).permissions(); }

    const fs::path scratch = FreshScratch();
    const std::string name = std::string(program_invocation_short_name) + "-drag";

private:
    ScopedEnv home_{"HOME", (scratch / "home").string()};
    ScopedEnv cache_{"XDG_CACHE_HOME", std::nullopt};
    ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
};

TEST_F(DragDirTest, APrivateFolderInTheRuntimeFolderElseInTheCacheFolder) {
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
        ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnv cacheVariable("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(Query(), std::optional<std::string>(c.expected.string()));
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(Mode(c.expected), fs::perms::owner_all);
    }
}

TEST_F(DragDirTest, AFolderThereAlreadyIsUsedOnlyWhenItIsARealFolderAndIsMadePrivate) {
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", (scratch / "runtime").string());
    const fs::path folder = scratch / "runtime" / name;

    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read);
    { std::ofstream(folder / "TEMP.TXT") << "an earlier drag"; }
    EXPECT_EQ(Query(), std::optional<std::string>(folder.string()));
    EXPECT_EQ(Mode(folder), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(folder / "TEMP.TXT"));

    fs::remove_all(folder);
    fs::create_directory(scratch / "elsewhere");
    fs::create_directory_symlink(scratch / "elsewhere", folder);
    EXPECT_EQ(Query(), std::nullopt);  // a link may lead anywhere
    fs::remove(folder);

    { std::ofstream(folder) << "a file by that name"; }
    EXPECT_EQ(Query(), std::nullopt);
}

TEST_F(DragDirTest, AShortBufferIsToldTheSizeNeeded) {
    ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", (scratch / "runtime").string());
    const std::string expected = (scratch / "runtime" / name).string();
    char folder[4];
    ULONG cb = sizeof folder;
    EXPECT_EQ(DrgQueryDragDir(folder, &cb), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(cb, expected.size() + 1);
    EXPECT_EQ(DrgQueryDragDir(nullptr, &cb), ERROR_INVALID_PARAMETER);
}

}  // namespace
