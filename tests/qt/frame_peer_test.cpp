// SPDX-License-Identifier: GPL-3.0-or-later
// Frames in the layer's coordinates (y up from the parent's bottom), and the
// user's changes reported without echoing the layer's own placements.
#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "host/qt/peers/frame_peer.h"
#include "host/qt/peers/mle_peer.h"
#include "recording_sink.h"

namespace {

// Builds frame peers from specs and checks both directions between the layer and Qt. The layer's
// calls, such as place() and setWindowState(), must change the widget without a report, while
// changes made straight on the widget count as the user's and must reach the sink. Reports may
// arrive only after the event that caused them, so the tests read them with sink.take(), which
// also empties the sink for the next step. Handles appear in reports in decimal, so 0x101 is 257.
constexpr HWND kFrame = 0x101;
constexpr HWND kClient = 0x102;
constexpr LONG kScreenHeight = 768;

pm::PeerSpec FramePeerSpec(HWND hwnd, bool topLevel, ULONG frameFlags) {
    pm::PeerSpec peerSpec;
    peerSpec.hwnd = hwnd;
    peerSpec.windowClass = WC_FRAME;
    peerSpec.kind = pm::PeerKind::Frame;
    peerSpec.frameFlags = frameFlags;
    // The border follows from the flags. A size border wins if both are given, and with neither
    // the spec keeps its default.
    if (frameFlags & FCF_SIZEBORDER)
        peerSpec.border = pm::FrameBorder::Size;
    else if (frameFlags & FCF_DLGBORDER)
        peerSpec.border = pm::FrameBorder::Dialog;
    peerSpec.topLevel = topLevel;
    peerSpec.text = "Parvane ver. 1.01";
    return peerSpec;
}

// A state change may move the window too; only the state reports matter here.
std::vector<std::string> StateReports(const std::vector<std::string>& reports) {
    std::vector<std::string> states;
    // rfind() with start 0 can match only at the very beginning, so this is a prefix test; the
    // order of the reports is kept.
    for (const std::string& report : reports)
        if (report.rfind("state", 0) == 0) states.push_back(report);
    return states;
}

class FramePeerTest : public ::testing::Test {
protected:
    RecordingSink sink;
    // The frame holds on to the sink's reports, so it is declared after the sink and destroyed
    // before it.
    FramePeer frame{FramePeerSpec(kFrame, true, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER), nullptr, nullptr, sink};

    void SetUp() override {
        frame.place(100, 50, 300, 200, kScreenHeight);
        frame.setVisible(true);
        // Drops whatever the first placement and showing reported, so each test starts from an
        // empty sink.
        sink.take();
    }
};

TEST_F(FramePeerTest, PlacementFlipsYWithTheParentsHeight) {
    frame.place(10, 20, 400, 300, kScreenHeight);
    // The layer's y is the bottom edge: 20 + 300 = 320 up to the top edge, which Qt counts from
    // above as 768 - 320 = 448.
    EXPECT_EQ(frame.widget()->geometry(), QRect(10, kScreenHeight - 320, 400, 300));
    EXPECT_EQ(frame.widget()->windowTitle(), QStringLiteral("Parvane ver. 1.01"));

    FramePeer client(FramePeerSpec(kClient, false, FCF_NOBYTEALIGN), frame.widget(), nullptr, sink);
    // The last argument is the height of the parent, here the frame's 300 and not the screen's:
    // 300 - (0 + 280) gives a top of 20.
    client.place(0, 0, 400, 280, 300);  // the client area under a 20 pixel menu
    EXPECT_EQ(client.widget()->geometry(), QRect(0, 20, 400, 280));
    EXPECT_TRUE(sink.take().empty());
}

TEST_F(FramePeerTest, TheLayersOwnPlacementsAreNotReportedBack) {
    frame.place(200, 100, 500, 400, kScreenHeight);
    // Only the width differs from the call before, so this is a resize without a move, while the
    // first call did both.
    frame.place(200, 100, 520, 400, kScreenHeight);
    EXPECT_TRUE(sink.take().empty());

    FramePeer fixed(FramePeerSpec(0x103, true, FCF_TITLEBAR | FCF_DLGBORDER), nullptr, nullptr, sink);
    fixed.place(10, 10, 200, 100, kScreenHeight);
    fixed.setVisible(true);
    fixed.place(30, 40, 250, 120, kScreenHeight);  // a new fixed size, then the move
    EXPECT_TRUE(sink.take().empty());
    // A frame with a dialog border has equal minimum and maximum sizes. Both must follow each
    // placement, or the old 200 x 100 would hold the window back from its new size.
    EXPECT_EQ(fixed.widget()->minimumSize(), QSize(250, 120));
    EXPECT_EQ(fixed.widget()->maximumSize(), QSize(250, 120));
}

TEST_F(FramePeerTest, UserMovesAndResizesAreReportedInLayerCoordinates) {
    // Going round place() is what makes these the user's changes to the peer.
    frame.widget()->setGeometry(120, 500, 300, 200);  // as the window manager would
    frame.widget()->setGeometry(120, 500, 320, 240);
    // The y values are turned back to the bottom edge: 768 - (500 + 200) = 68, then 768 - (500 +
    // 240) = 28. The second change keeps Qt's top edge but still alters the layer's y, because the
    // height grew.
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"placed 257 120 68 300 200", "placed 257 120 28 320 240"}));
}

TEST_F(FramePeerTest, StateChangesAreReportedUnlessTheLayerMadeThem) {
    frame.setWindowState(SWP_MAXIMIZE);
    EXPECT_TRUE(StateReports(sink.take()).empty());
    frame.setWindowState(0);
    EXPECT_TRUE(StateReports(sink.take()).empty());

    // One change at a time, as a user makes them; each is told once.
    frame.widget()->setWindowState(Qt::WindowMinimized);
    // Emptying the sink here lets the next check see only the way back to the normal state.
    EXPECT_EQ(StateReports(sink.take()), std::vector<std::string>{"state 257 " + std::to_string(SWP_MINIMIZE)});
    frame.widget()->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(StateReports(sink.take()), std::vector<std::string>{"state 257 " + std::to_string(SWP_RESTORE)});
}

TEST_F(FramePeerTest, ClosingAsksTheLayerAndKeepsTheWindow) {
    // close() returns false when the close event is refused. The request is only passed on, and
    // the window stays until the layer decides.
    EXPECT_FALSE(frame.widget()->close());
    EXPECT_TRUE(frame.widget()->isVisible());
    EXPECT_EQ(sink.take(), std::vector<std::string>{"close 257"});
}

TEST(FramePeerLook, DecorationsFollowTheFrameFlags) {
    RecordingSink sink;
    // There is no FCF_TITLEBAR among these flags, and the window is expected without the window
    // manager's frame.
    FramePeer about(FramePeerSpec(1, true, FCF_DLGBORDER | FCF_NOBYTEALIGN | FCF_ICON), nullptr, nullptr, sink);
    EXPECT_TRUE(about.widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(about.widget()->windowType(), Qt::Dialog);

    FramePeer main(FramePeerSpec(2, true, 0x583F), nullptr, nullptr, sink);
    const Qt::WindowFlags flags = main.widget()->windowFlags();
    // Both specs are top level, so the difference between a dialog and an ordinary window comes
    // from the frame flags alone.
    EXPECT_EQ(main.widget()->windowType(), Qt::Window);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(FramePeerTest, KeysNoControlTookAreTheDialogsWithTheFocusedWindow) {
    pm::PeerSpec editPeerSpec;
    editPeerSpec.hwnd = 0x104;
    editPeerSpec.windowClass = WC_MLE;
    editPeerSpec.style = WS_VISIBLE | MLS_READONLY;
    MlePeer edit(editPeerSpec, frame.widget(), sink);
    edit.place(0, 0, 300, 200, 200);
    edit.setVisible(true);
    // Qt's focus widget belongs to the active window, so the frame is activated before the edit
    // asks for the focus.
    frame.widget()->activateWindow();
    edit.setFocus();
    // Stops here if the edit lacks the focus, since the reports below must name it as the focused
    // window.
    ASSERT_EQ(QApplication::focusWidget(), edit.widget());

    for (const int key : {Qt::Key_F1, Qt::Key_Escape, Qt::Key_Return}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit.widget(), &press);
    }
    EXPECT_TRUE(sink.reports.empty());  // reported once the key's handling is over
    // The reports carry the edit's handle, not that of the frame that passes the keys on.
    const std::string hwnd = std::to_string(0x104);
    EXPECT_EQ(sink.take(),
              (std::vector<std::string>{"help " + hwnd + " 0", "dialogkey " + hwnd + " " + std::to_string(DID_CANCEL),
                                        "dialogkey " + hwnd + " " + std::to_string(DID_OK)}));
}

}  // namespace
