// The multi-line edit: clipboard keys go to the layer instead of the system
// clipboard, and the user's typing and pastes stay within the text limit.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "host/qt/mle_peer.h"
#include "recording_sink.h"

namespace {

constexpr HWND kEdit = 0x300;

class MlePeerTest : public ::testing::Test {
protected:
    RecordingSink sink;
    QWidget dialog;
    MlePeer mle{MlePeerSpec(), &dialog, sink};

    static pm::PeerSpec MlePeerSpec() {
        pm::PeerSpec peerSpec;
        peerSpec.hwnd = kEdit;
        peerSpec.windowClass = WC_MLE;
        peerSpec.style = WS_VISIBLE | WS_TABSTOP | MLS_HSCROLL | MLS_VSCROLL;
        peerSpec.background = 0xFFFFFF;
        return peerSpec;
    }

    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(mle.edit(), &down);
    }

    std::string text() { return mle.textStore()->text(); }
};

TEST_F(MlePeerTest, IsFoundByScreenReadersAndShowsTheTemplatesLook) {
    EXPECT_EQ(mle.edit()->accessibleName(), QStringLiteral("Clipboard text"));
    EXPECT_EQ(mle.edit()->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_EQ(mle.edit()->frameShape(), QFrame::NoFrame);
}

TEST_F(MlePeerTest, ClipboardKeysAreTheLayersMessages) {
    mle.setText("abc");
    mle.textStore()->select(0, 3);
    QApplication::clipboard()->setText(QStringLiteral("system"));
    press(Qt::Key_C, Qt::ControlModifier);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(sink.take(), (std::vector<std::string>{"edit 768 " + std::to_string(MLM_COPY),
                                                     "edit 768 " + std::to_string(MLM_PASTE),
                                                     "edit 768 " + std::to_string(MLM_CUT)}));
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("system"));
}

TEST_F(MlePeerTest, ReadOnlyStillCopiesButNeitherCutsNorPastes) {
    mle.setText("abc");
    mle.setReadOnly(true);
    mle.textStore()->select(0, 3);
    press(Qt::Key_X, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(sink.take(), std::vector<std::string>{"edit 768 " + std::to_string(MLM_COPY)});
}

TEST_F(MlePeerTest, TypingStopsAtTheLimitInBytes) {
    mle.setText("ab");
    mle.setTextLimit(4);
    mle.textStore()->select(2, 2);
    press(Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    press(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));  // two bytes, one left
    press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press(Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    EXPECT_EQ(text(), "abc\n");

    mle.textStore()->select(0, 2);  // typing over a selection frees its bytes
    press(Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00E9"));
    EXPECT_EQ(text(), "\xC3\xA9" "c\n");
}

TEST_F(MlePeerTest, InsertedTextIsCutToTheRoomLeft) {
    mle.setText("ab");
    mle.setTextLimit(6);
    mle.textStore()->select(2, 2);
    QApplication::clipboard()->setText(QStringLiteral("\u00E9\r\n\u00E9z"));
    mle.edit()->paste();  // the path of drops and the middle button's selection
    EXPECT_EQ(text(), "ab\xC3\xA9\n");
}

}  // namespace
