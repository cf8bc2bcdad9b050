// The entry field: its selection in layer bytes, its clipboard keys through the
// layer, and a byte limit on what the user types.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "host/qt/entry_field_peer.h"
#include "recording_sink.h"

namespace {

constexpr HWND kField = 0x400;

class EntryFieldPeerTest : public ::testing::Test {
protected:
    RecordingSink sink;
    QWidget dialog;
    EntryFieldPeer field{FieldPeerSpec(), &dialog, sink};

    static pm::PeerSpec FieldPeerSpec() {
        pm::PeerSpec peerSpec;
        peerSpec.hwnd = kField;
        peerSpec.windowClass = WC_ENTRYFIELD;
        peerSpec.style = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
        return peerSpec;
    }

    void type(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(field.lineEdit(), &down);
    }
};

TEST_F(EntryFieldPeerTest, SelectionRoundTripsInBytesWithTheCursorAtEitherEnd) {
    field.setText("C:\\\xC3\xA9t\xC3\xA9.txt");  // "C:\été.txt"
    pm::TextStore& store = *field.textStore();
    store.select(3, 8);
    EXPECT_EQ(store.anchor(), 3u);
    EXPECT_EQ(store.cursor(), 8u);
    store.select(8, 3);
    EXPECT_EQ(store.anchor(), 8u);
    EXPECT_EQ(store.cursor(), 3u);
    store.replace(3, 8, "x");
    EXPECT_EQ(store.text(), "C:\\x.txt");
    EXPECT_EQ(store.cursor(), 4u);
}

TEST_F(EntryFieldPeerTest, ClipboardKeysAreTheLayersMessages) {
    field.setText("name");
    field.textStore()->select(0, 4);
    type(Qt::Key_C, Qt::ControlModifier);
    type(Qt::Key_X, Qt::ControlModifier);
    type(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"edit 1024 " + std::to_string(EM_COPY),
                                                     "edit 1024 " + std::to_string(EM_CUT),
                                                     "edit 1024 " + std::to_string(EM_PASTE)}));
    EXPECT_EQ(field.textStore()->text(), "name");
}

TEST_F(EntryFieldPeerTest, TypingStopsAtTheLimitInBytes) {
    field.setTextLimit(3);
    field.setText("a");
    field.lineEdit()->end(false);
    type(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
    type(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));  // would make five bytes
    type(Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));            // would make four
    EXPECT_EQ(field.textStore()->text(), "a\xC3\xA9");
}

}  // namespace
