// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit: clipboard keys go to the layer instead of the system
// clipboard, and the user's typing and pastes stay within the text limit.
#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_peer_fixture.h"
#include "host/qt/peers/mle_peer.h"

namespace {

constexpr HWND kEdit = 0x300;

class MlePeerTest : public EditPeerTest<MlePeer> {
protected:
    MlePeerTest() : EditPeerTest(MlePeerSpec()) {}

    static pm::PeerSpec MlePeerSpec() {
        pm::PeerSpec peerSpec = EditPeerSpec(kEdit, WC_MLE, WS_VISIBLE | WS_TABSTOP | MLS_HSCROLL | MLS_VSCROLL);
        peerSpec.background = 0xFFFFFF;
        return peerSpec;
    }
};

TEST_F(MlePeerTest, IsFoundByScreenReadersAndShowsTheTemplatesLook) {
    EXPECT_EQ(peer.edit()->accessibleName(), QStringLiteral("Clipboard text"));
    EXPECT_EQ(peer.edit()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(peer.edit()->frameShape(), QFrame::NoFrame);
}

TEST_F(MlePeerTest, ClipboardKeysAreTheLayersMessages) {
    peer.setText("abc");
    peer.textStore()->select(0, 3);
    QApplication::clipboard()->setText(QStringLiteral("system"));
    press(Qt::Key_C, Qt::ControlModifier);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(sink.take(),
              (std::vector<std::string>{"edit 768 " + std::to_string(MLM_COPY), "edit 768 " + std::to_string(MLM_PASTE),
                                        "edit 768 " + std::to_string(MLM_CUT)}));
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("system"));
}

TEST_F(MlePeerTest, TypingStopsAtTheLimitInBytes) {
    peer.setText("ab");
    peer.setTextLimit(4);
    peer.textStore()->select(2, 2);
    press(Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    press(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));  // two bytes, one left
    press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press(Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    EXPECT_EQ(text(), "abc\n");

    peer.textStore()->select(0, 2);  // typing over a selection frees its bytes
    press(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
    EXPECT_EQ(text(),
              "\xC3\xA9"
              "c\n");
}

TEST_F(MlePeerTest, InsertedTextIsCutToTheRoomLeft) {
    peer.setText("ab");
    peer.setTextLimit(6);
    peer.textStore()->select(2, 2);
    QApplication::clipboard()->setText(QStringLiteral("\u00E9\r\n\u00E9z"));
    QCoreApplication::processEvents();  // a drop or a click comes after the loop's turn
    peer.edit()->paste();               // the path of drops and the middle button's selection
    EXPECT_EQ(text(), "ab\xC3\xA9\n");
}

}  // namespace
