// SPDX-License-Identifier: GPL-3.0-or-later
// The edit's text as the layer counts it: UTF-8 bytes with one LF per line
// break, mapped exactly onto the document's positions.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "host/qt/text/document_text_store.h"
#include "host/qt/text/layer_text.h"

namespace {

// The event loop's next turn, where the program's edits reach the document.
// The user's edits, made here straight on the edit, come after it, as keys
// and the mouse do.
void NextTurn() {
    QCoreApplication::processEvents();
}

struct Case {
    const char* name;
    QString document;                     // typed into the document as it stands
    std::string layer;                    // what the layer must see
    std::vector<std::size_t> boundaries;  // every offset between two characters
};

class DocumentTextStoreTest : public ::testing::TestWithParam<Case> {
protected:
    QPlainTextEdit edit;
    DocumentTextStore store{edit};

    void SetUp() override { QTextCursor(edit.document()).insertText(GetParam().document); }
};

TEST_P(DocumentTextStoreTest, TextAndSizeAreTheLayersBytes) {
    EXPECT_EQ(store.text(), GetParam().layer);
    EXPECT_EQ(store.size(), GetParam().layer.size());
}

TEST_P(DocumentTextStoreTest, EveryCharacterBoundaryRoundTrips) {
    for (const std::size_t anchor : GetParam().boundaries) {
        for (const std::size_t cursor : GetParam().boundaries) {
            store.select(anchor, cursor);
            EXPECT_EQ(store.anchor(), anchor) << anchor << ".." << cursor;
            EXPECT_EQ(store.cursor(), cursor) << anchor << ".." << cursor;
        }
    }
}

TEST_P(DocumentTextStoreTest, OffsetsInsideACharacterOrPastTheEndClamp) {
    const std::vector<std::size_t>& b = GetParam().boundaries;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        for (std::size_t inside = b[i] + 1; inside < b[i + 1]; ++inside) {
            store.select(inside, inside);
            EXPECT_EQ(store.cursor(), b[i]) << "offset " << inside;
        }
    }
    store.select(0, GetParam().layer.size() + 10);
    EXPECT_EQ(store.cursor(), GetParam().layer.size());
}

TEST_P(DocumentTextStoreTest, ReplacingEachCharacterKeepsTheRest) {
    const std::vector<std::size_t>& b = GetParam().boundaries;
    const std::string original = GetParam().layer;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        store.replace(b[i], b[i + 1], "\xC3\xA9|");  // "é|"
        std::string expected = original;
        expected.replace(b[i], b[i + 1] - b[i], "\xC3\xA9|");
        EXPECT_EQ(store.text(), expected) << "character at " << b[i];
        EXPECT_EQ(store.cursor(), b[i] + 3);
        EXPECT_EQ(store.anchor(), b[i] + 3);
        store.replace(b[i], b[i] + 3, original.substr(b[i], b[i + 1] - b[i]));
        EXPECT_EQ(store.text(), original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DocumentTextStoreTest,
    ::testing::Values(Case{"Empty", QString(), "", {0}}, Case{"Ascii", QStringLiteral("abc"), "abc", {0, 1, 2, 3}},
                      Case{"MultiByte", QStringLiteral("\u00E9\u20AC!"), "\xC3\xA9\xE2\x82\xAC!", {0, 2, 5, 6}},
                      Case{"NonBmpIsOneCharacterOfFourBytes",
                           QStringLiteral("a\U0001F600b"),
                           "a\xF0\x9F\x98\x80"
                           "b",
                           {0, 1, 5, 6}},
                      Case{"ParagraphBreaksAreOneLf", QStringLiteral("ab\ncd\n"), "ab\ncd\n", {0, 1, 2, 3, 4, 5, 6}},
                      Case{"LineSeparatorIsOneLf", QStringLiteral("x\u2028y"), "x\ny", {0, 1, 2, 3}},
                      Case{"NonBreakingSpaceIsKept",
                           QStringLiteral("a\u00A0b"),
                           "a\xC2\xA0"
                           "b",
                           {0, 1, 3, 4}},
                      Case{"Mixed", QStringLiteral("\U0001F600\n\u00A0"), "\xF0\x9F\x98\x80\n\xC2\xA0", {0, 4, 5, 7}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(DocumentTextStore, ReplaceTurnsLfIntoLineBreaksAndLeavesTheCursorAfterIt) {
    QPlainTextEdit edit;
    DocumentTextStore store(edit);
    store.replace(0, 0, "one\ntwo");
    NextTurn();
    EXPECT_EQ(edit.document()->blockCount(), 2);
    store.select(0, 0);
    store.replace(3, 3, "\n\n");
    EXPECT_EQ(store.text(), "one\n\n\ntwo");
    EXPECT_EQ(store.cursor(), 5u);
    NextTurn();
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_EQ(edit.document()->blockCount(), 4);
}

TEST(DocumentTextStore, SeesEveryChangeMadeBesideIt) {
    QPlainTextEdit edit;
    DocumentTextStore store(edit);
    store.replace(0, 0, "abc");
    EXPECT_EQ(store.size(), 3u);
    NextTurn();

    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral("é"));  // the user's typing
    EXPECT_EQ(store.text(), "abc\xC3\xA9");
    EXPECT_EQ(store.cursor(), 5u);

    edit.setPlainText(QStringLiteral("x"));
    EXPECT_EQ(store.size(), 1u);
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    EXPECT_EQ(store.text(), "x\n");
}

// The store's own copy of the text must stay what the document holds after
// every kind of edit, its own and the user's, in any order.
TEST(DocumentTextStore, ItsTextStaysTheDocumentsThroughEveryEdit) {
    QPlainTextEdit edit;
    DocumentTextStore store(edit);
    struct Edit {
        const char* name;
        std::size_t from, to;  // through the store; from == npos: the user types instead
        std::string utf8;
    };
    constexpr std::size_t kUser = std::string::npos;
    const Edit edits[] = {
        {"ascii", 0, 0, "plain ascii"},
        {"appended line", 11, 11, "\nsecond"},
        {"carriage returns", 0, 0, "a\rb\r\nc"},
        {"line separator and nbsp", 3, 3, "x\xE2\x80\xA8y\xC2\xA0z"},
        {"broken bytes", 2, 2, "\xFF\xC3(\xE2\x82"},
        {"frame marks and a paragraph separator", 4, 4, "\xEF\xB7\x90x\xE2\x80\xA9y\xEF\xB7\x91"},
        {"beyond the BMP", 1, 1, "\xF0\x9F\x98\x80"},
        {"typed by the user", kUser, kUser, "\xC3\xA9t\xC3\xA9"},
        {"replacing across characters", 1, 9, "\xE2\x82\xAC"},
        {"at the end again", 1000, 1000, "\n\n"},
        {"emptied", 0, 1000, ""},
        {"ascii after all that", 0, 0, "abc"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        NextTurn();
        if (e.from == kUser) {
            edit.moveCursor(QTextCursor::End);
            edit.insertPlainText(QString::fromUtf8(e.utf8.data(), static_cast<qsizetype>(e.utf8.size())));
        } else {
            store.replace(e.from, e.to, e.utf8);
        }
        NextTurn();
        const QString raw = edit.document()->toRawText();
        EXPECT_EQ(store.text(), layertext::ToLayer(raw));
        EXPECT_EQ(store.cursor(), layertext::LayerOffset(raw, edit.textCursor().position()));
        EXPECT_EQ(store.anchor(), store.cursor());
        store.select(0, store.size());
        EXPECT_EQ(edit.textCursor().selectionEnd(), raw.size());
        EXPECT_EQ(store.selectedSize(), store.size());
        store.select(store.size(), store.size());
    }
}

// What append mode does for every capture: the text, then a blank line.
void AppendCaptures(DocumentTextStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        store.replace(store.size(), store.size(), "capture " + std::to_string(i));
        store.replace(store.size(), store.size(), "\n\n");
    }
}

// A burst of captures is laid out and announced once, not once per capture,
// and the store answers for it before the document has it.
TEST(DocumentTextStore, ABurstOfEditsReachesTheDocumentInOneChange) {
    QPlainTextEdit edit;
    DocumentTextStore store(edit);
    store.replace(0, 0, "before \xE2\x82\xAC\n");
    NextTurn();
    int changes = 0;
    QObject::connect(edit.document(), &QTextDocument::contentsChange, [&](int, int, int) { ++changes; });

    AppendCaptures(store, 50);
    const std::string expected = store.text();
    EXPECT_EQ(store.cursor(), expected.size());
    EXPECT_EQ(changes, 0);
    NextTurn();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(layertext::ToLayer(edit.document()->toRawText()), expected);
    EXPECT_EQ(edit.textCursor().position(), edit.document()->characterCount() - 1);

    // Replace mode: emptied, then the new text, many times over.
    for (int i = 0; i < 50; ++i) {
        store.replace(0, store.size(), "");
        store.replace(0, 0, "only " + std::to_string(i));
    }
    NextTurn();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit.document()->toRawText(), QStringLiteral("only 49"));
}

// A key that comes before the loop's turn types after the program's edits.
TEST(DocumentTextStore, TheUsersKeyActsOnTheTextAsItStands) {
    QPlainTextEdit edit;
    DocumentTextStore store(edit);
    AppendCaptures(store, 3);
    store.select(0, 0);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&edit, &key);
    EXPECT_EQ(store.text(), "xcapture 0\n\ncapture 1\n\ncapture 2\n\n");
    EXPECT_EQ(store.cursor(), 1u);
}

TEST(DocumentTextStoreMemory, TheProgramsEditsAreNotKeptForUndo) {
    QPlainTextEdit edit;
    DocumentTextStore store{edit};
    const std::string capture(4000, 'x');
    for (int i = 0; i < 50; ++i) {
        store.replace(0, store.size(), capture);
        NextTurn();
    }
    EXPECT_EQ(edit.document()->availableUndoSteps(), 0);
    EXPECT_EQ(store.text(), capture);
}

// Bytes allocated now, the blocks malloc maps on their own (large strings) included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a viewer in replace mode does for every capture: empty the text, then
// insert the new one. The document must not keep the texts it let go.
TEST(DocumentTextStoreMemory, ReplacingTheTextForLongKeepsTheHeapFlat) {
    struct Text {
        const char* name;
        std::string text;
    };
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "line of a few KB of captured text, numbered " + std::to_string(i) + "\n";
    const Text texts[] = {{"short", "a short capture"}, {"a few KB in lines", lines}};
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        QPlainTextEdit edit;
        DocumentTextStore store{edit};
        const auto capture = [&](int i) {
            store.replace(0, store.size(), "");
            store.replace(0, 0, t.text + std::to_string(i));
            // The edit's scroll bar hears of each change through a queued signal.
            NextTurn();
        };
        for (int i = 0; i < 200; ++i) capture(i);
        const std::size_t settled = HeapInUse();
        const int kCaptures = 3000;
        for (int i = 0; i < kCaptures; ++i) capture(i);
        const std::size_t after = HeapInUse();
        // Keeping each text would add its UTF-16 copy every time: 100 kB for the
        // short one, 17 MB for the long. A compacted buffer stays below 1 MB.
        EXPECT_LT(after, settled + 1000 * 1000) << "grew by " << (after - settled) << " bytes";
        EXPECT_EQ(store.text(), t.text + std::to_string(kCaptures - 1));
    }
}

TEST(DocumentTextStore, TheUsersTypingStaysUndoableBetweenCaptures) {
    QPlainTextEdit edit;
    DocumentTextStore store{edit};
    store.replace(0, 0, "captured");
    NextTurn();
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral(" typed"));
    EXPECT_EQ(store.text(), "captured typed");
    edit.undo();
    EXPECT_EQ(store.text(), "captured");
}

}  // namespace
