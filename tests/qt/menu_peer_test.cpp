// SPDX-License-Identifier: GPL-3.0-or-later
// The action bar: '~' mnemonics, check marks that only the layer changes, and
// openings and choices reported once Qt's menu handling is over.
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include "host/qt/peers/menu_peer.h"
#include "host/qt/peers/mnemonic.h"
#include "recording_sink.h"

namespace {

// Builds one menu peer from a small tree of items and drives its actions as a user would, by
// trigger(), popup() and a key event. Items are looked up by id at any depth of the tree. Reports
// are queued rather than made inside Qt's handlers, so they are read with sink.take(), where the
// handle 0x200 appears as 512.
constexpr HWND kMenu = 0x200;
constexpr USHORT kSubmenu = MIS_TEXT | MIS_SUBMENU;

pm::PeerSpec MenuPeerSpec() {
    pm::PeerSpec peerSpec;
    peerSpec.hwnd = kMenu;
    peerSpec.windowClass = WC_MENU;
    peerSpec.id = FID_MENU;
    // Each item gives its id, text, style, attributes and children. Three details matter to the
    // tests: 257 and 266 both mark the letter P, 261 starts checked, and 260 has the submenu style
    // but no children.
    peerSpec.menu = {
        {256,
         "~Options",
         kSubmenu,
         0,
         {{257, "~Print", MIS_TEXT, 0, {}},
          {266, "Co~py Clipboard to PRVN", MIS_TEXT, 0, {}},
          {269, "Cl~ear Clipboard & PRVN", MIS_TEXT, 0, {}}}},
        {259,
         "~Settings",
         kSubmenu,
         0,
         {{261, "~Read Only", MIS_TEXT, MIA_CHECKED, {}}, {262, "~WordWrap", MIS_TEXT, MIA_DISABLED, {}}}},
        {260, "~About", kSubmenu, 0, {}},
    };
    return peerSpec;
}

class MenuPeerTest : public ::testing::Test {
protected:
    RecordingSink sink;
    QWidget frame;
    // Declared last, so the menu is destroyed while its parent widget and the sink still exist.
    MenuPeer menu{MenuPeerSpec(), &frame, sink};
};

TEST(Mnemonic, TildeMarksTheLetterAndAmpersandStaysLiteral) {
    EXPECT_EQ(MnemonicText("~Options"), QStringLiteral("&Options"));
    EXPECT_EQ(MnemonicText("Co~py Clipboard to PRVN"), QStringLiteral("Co&py Clipboard to PRVN"));
    // The two signs must be told apart: the tilde becomes a single ampersand, the literal one is
    // doubled. Doubling after the tilde's replacement would spoil the mnemonic.
    EXPECT_EQ(MnemonicText("Cl~ear Clipboard & PRVN"), QStringLiteral("Cl&ear Clipboard && PRVN"));
    EXPECT_EQ(MnemonicText("Plain"), QStringLiteral("Plain"));
}

TEST_F(MenuPeerTest, ItemsCarryTheirTextsAndAttributes) {
    EXPECT_EQ(menu.action(256)->text(), QStringLiteral("&Options"));
    EXPECT_EQ(menu.action(269)->text(), QStringLiteral("Cl&ear Clipboard && PRVN"));
    EXPECT_TRUE(menu.action(261)->isChecked());
    EXPECT_FALSE(menu.action(262)->isEnabled());
    EXPECT_EQ(menu.action(260)->menu(), nullptr);  // an empty pull-down is a plain bar item
    // A native bar would be handed to the platform instead of being drawn inside the frame.
    EXPECT_FALSE(menu.bar()->isNativeMenuBar());
}

TEST_F(MenuPeerTest, ChoosingNeverTogglesACheckMark) {
    // Qt flips a checkable action by itself when it is triggered, so the mark must be back as it
    // was afterwards. Item 261 starts checked and 257 unchecked, which covers both directions.
    menu.action(261)->trigger();
    EXPECT_TRUE(menu.action(261)->isChecked());
    menu.action(257)->trigger();
    EXPECT_FALSE(menu.action(257)->isChecked());
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"chosen 512 261", "chosen 512 257"}));

    // Once the layer has cleared the mark, another choice must not bring it back.
    menu.setItemAttr(261, 0);
    menu.action(261)->trigger();
    EXPECT_FALSE(menu.action(261)->isChecked());
    menu.setItemAttr(257, MIA_CHECKED);
    EXPECT_TRUE(menu.action(257)->isChecked());
}

TEST_F(MenuPeerTest, OpeningsAndChoicesAreReportedAfterQtsHandlingReturns) {
    // With no pull-down to show, triggering 260 is reported as an opening and not as a choice.
    menu.action(260)->trigger();
    menu.action(256)->menu()->popup(QPoint(0, 0));
    menu.action(256)->menu()->hide();
    menu.action(269)->trigger();
    EXPECT_TRUE(sink.reports.empty());  // nothing runs inside the menu's own handlers
    // The order is that of the user's actions, and hiding the pull-down adds no report.
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"opened 512 260", "opened 512 256", "chosen 512 269"}));
}

TEST_F(MenuPeerTest, ALetterThatMarksTwoItemsChoosesTheFirst) {
    QMenu* options = menu.action(256)->menu();
    options->popup(QPoint(0, 0));
    options->setActiveAction(menu.action(257));  // where the keyboard's opening leaves it
    // Qt's own menu only moves the highlight when several items share a letter. With 257 already
    // active that would lead on to 266 and choose nothing.
    QKeyEvent p(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
    QCoreApplication::sendEvent(options, &p);
    const std::vector<std::string> reports = sink.take();
    // The popup may have left an opening in the list too, so only the last report is compared;
    // back() needs the list not to be empty.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "chosen 512 257");
    EXPECT_FALSE(options->isVisible());
}

}  // namespace
