// SPDX-License-Identifier: GPL-3.0-or-later
// The entry field: its selection in layer bytes, its clipboard keys through the
// layer, and a byte limit on what the user types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_peer_fixture.h"
#include "host/qt/peers/entry_field_peer.h"

namespace {

// Each test works on the peer from both sides. Text, selection and limit are set through the peer
// and its text store, as the layer would, while the user's part arrives as key events sent to the
// widget. The outcome is read back from the store or from the sink, where the handle 0x400 shows
// up in decimal as 1024.
constexpr HWND kField = 0x400;

class EntryFieldPeerTest : public EditPeerTest<EntryFieldPeer> {
protected:
    EntryFieldPeerTest()
        : EditPeerTest(EditPeerSpec(kField, WC_ENTRYFIELD, WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL)) {}
};

TEST_F(EntryFieldPeerTest, SelectionRoundTripsInBytesWithTheCursorAtEitherEnd) {
    peer.setText("C:\\\xC3\xA9t\xC3\xA9.txt");  // "C:\été.txt"
    pm::TextStore& store = *peer.textStore();
    // Offsets count UTF-8 bytes: "C:\" fills 0 to 2 and each é takes two, so 3 to 8 covers the
    // three letters "été".
    store.select(3, 8);
    EXPECT_EQ(store.anchor(), 3u);
    EXPECT_EQ(store.cursor(), 8u);
    store.select(8, 3);
    EXPECT_EQ(store.anchor(), 8u);
    EXPECT_EQ(store.cursor(), 3u);
    store.replace(3, 8, "x");
    EXPECT_EQ(store.text(), "C:\\x.txt");
    // The cursor ends behind the inserted text: 3 + 1 byte = 4.
    EXPECT_EQ(store.cursor(), 4u);
}

TEST_F(EntryFieldPeerTest, ClipboardKeysAreTheLayersMessages) {
    peer.setText("name");
    peer.textStore()->select(0, 4);
    press(Qt::Key_C, Qt::ControlModifier);
    press(Qt::Key_X, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sink.take(),
              (std::vector<std::string>{"edit 1024 " + std::to_string(EM_COPY), "edit 1024 " + std::to_string(EM_CUT),
                                        "edit 1024 " + std::to_string(EM_PASTE)}));
    // The whole text was selected, so a cut made by the widget itself would have emptied it.
    EXPECT_EQ(text(), "name");
}

TEST_F(EntryFieldPeerTest, TypingStopsAtTheLimitInBytes) {
    peer.setTextLimit(3);
    peer.setText("a");
    peer.lineEdit()->end(false);
    press(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
    press(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));  // would make five bytes
    press(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));            // would make four
    // 1 + 2 bytes fill the limit of 3 exactly; a limit counted in characters would have let the
    // second é in.
    EXPECT_EQ(text(), "a\xC3\xA9");
}

}  // namespace
