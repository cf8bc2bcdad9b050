// The drag manager: items set into drag information, string handles, and a
// drag that the host ends in a drop or a cancel.
#include <string>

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
    EXPECT_EQ(sim.drags[0].files, (std::vector<std::string>{"/home/u/a.txt", "/b.txt"}));
    EXPECT_EQ(sim.drags[0].supportedOps, DO_COPYABLE);
    EXPECT_EQ(sim.drags[0].source, source);

    sim.cancelDrag();
    EXPECT_EQ(DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, nullptr), NULLHANDLE);
    DrgFreeDraginfo(info);
}

}  // namespace
