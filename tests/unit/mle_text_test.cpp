// SPDX-License-Identifier: GPL-3.0-or-later
// The edit's text rules on a plain string store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/mle_text.h"

namespace {

using pm::MleText;
using pm::StringTextStore;

constexpr std::size_t kNoLimit = 1 << 20;
const std::string kEAcute = "\xC3\xA9";         // 2 bytes
const std::string kEuro = "\xE2\x82\xAC";       // 3 bytes
const std::string kSmile = "\xF0\x9F\x98\x80";  // 4 bytes

StringTextStore StoreWith(const std::string& text) {
    StringTextStore store;
    store.replace(0, 0, text);
    store.select(0, 0);
    return store;
}

std::string ExportAll(const MleText& text) {
    std::string out(text.exportSize(), '?');
    std::size_t start = 0;
    const std::size_t written = text.exportTo(start, out.data(), out.size());
    out.resize(written);
    return out;
}

struct MeasureCase {
    std::string text;
    std::size_t length, lines, exportSize;
    std::string exported;
};

TEST(MleText, MeasuresAndExportsTheWholeText) {
    const std::vector<MeasureCase> cases = {
        {"", 0, 1, 0, ""},
        {"abc\nde", 6, 2, 7, "abc\r\nde"},
        {"\n", 1, 2, 2, "\r\n"},
        {"a\n\nb\n", 5, 4, 8, "a\r\n\r\nb\r\n"},
        {kEAcute + "\n" + kSmile, 7, 2, 8, kEAcute + "\r\n" + kSmile},
    };
    for (const MeasureCase& c : cases) {
        StringTextStore store = StoreWith(c.text);
        const MleText text(store, kNoLimit);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text.length(), c.length);
        EXPECT_EQ(text.lineCount(), c.lines);
        EXPECT_EQ(text.exportSize(), c.exportSize);
        EXPECT_EQ(ExportAll(text), c.exported);
    }
}

TEST(MleText, SelectAllOfAnEmptyControlSelectsNothing) {
    StringTextStore store;
    MleText text(store, kNoLimit);
    text.select(0, text.lineCount() + text.length() - 1);
    EXPECT_EQ(text.selectionStart(), 0u);
    EXPECT_EQ(text.selectionEnd(), 0u);
}

TEST(MleText, SelectAllCoversTheWholeText) {
    StringTextStore store = StoreWith("abc\nde\n");
    MleText text(store, kNoLimit);
    text.select(0, text.lineCount() + text.length() - 1);
    EXPECT_EQ(text.selectedText(), "abc\nde\n");
}

struct SelectCase {
    std::string text;
    std::size_t anchor, cursor;
    std::size_t wantAnchor, wantCursor;
};

TEST(MleText, SelectClampsAndKeepsPointsOnCharacterStarts) {
    const std::vector<SelectCase> cases = {
        {"abc\nde", 2, 100, 2, 6},         {"abc\nde", 0xFFFFFFFF, 0xFFFFFFFF, 6, 6},  // -1 as a point
        {"abc\nde", 5, 1, 5, 1},                                                       // anchor after the cursor
        {"a" + kEAcute + "b", 2, 3, 1, 3},                                             // inside the 2-byte sequence
        {"a" + kSmile, 4, 3, 1, 1},                                                    // inside the 4-byte sequence
        {"a" + kEuro, 2, 4, 1, 4},
    };
    for (const SelectCase& c : cases) {
        StringTextStore store = StoreWith(c.text);
        MleText text(store, kNoLimit);
        SCOPED_TRACE(c.text + " " + std::to_string(c.anchor) + "," + std::to_string(c.cursor));
        text.select(c.anchor, c.cursor);
        EXPECT_EQ(store.anchor(), c.wantAnchor);
        EXPECT_EQ(store.cursor(), c.wantCursor);
    }
}

struct InsertCase {
    const char* what;
    std::string text;
    std::size_t anchor, cursor, limit;
    std::string incoming;
    std::string wantText;
    std::size_t wantCursor, wantInserted;
};

TEST(MleText, InsertReplacesTheSelectionWithinTheLimit) {
    const std::vector<InsertCase> cases = {
        {"into empty", "", 0, 0, kNoLimit, "abc", "abc", 3, 3},
        {"at the cursor", "abef", 2, 2, kNoLimit, "cd", "abcdef", 4, 2},
        {"over a selection", "abcdef", 1, 3, kNoLimit, "X", "aXdef", 2, 1},
        {"over a backward selection", "abcdef", 3, 1, kNoLimit, "X", "aXdef", 2, 1},
        {"nothing replaces the selection", "abc", 0, 3, kNoLimit, "", "", 0, 0},
        {"line breaks come in as LF", "", 0, 0, kNoLimit, "a\r\nb\rc\n", "a\nb\nc\n", 6, 6},
        {"cut at the limit", "abc", 3, 3, 5, "defg", "abcde", 5, 2},
        {"selection makes room", "abcde", 0, 5, 5, "12345678", "12345", 5, 5},
        {"full: nothing changes", "abcde", 5, 5, 5, "x", "abcde", 5, 0},
        {"full: selection kept", "abcde", 1, 2, 4, "xy", "abcde", 2, 0},
        {"2-byte sequence not cut", "abc", 3, 3, 5, "d" + kEAcute, "abcd", 4, 1},
        {"4-byte sequence not cut", "abc", 3, 3, 6, kSmile, "abc", 3, 0},
        {"multi-byte fits exactly", "abc", 3, 3, 7, kSmile + "x", "abc" + kSmile, 7, 4},
        {"CR LF counts as one byte", "ab", 2, 2, 4, "\r\n\r\nx", "ab\n\n", 4, 2},
        {"a long run of CR LF still fills the room", "", 0, 0, 3, "\r\n\r\n\r\n\r\n\r\n", "\n\n\n", 3, 3},
        {"CR LF across the edge of the room", "", 0, 0, 2, "a\r\nbcdef", "a\n", 2, 2},
        {"a lone CR at the edge of the room", "", 0, 0, 2, "a\rbcdef", "a\n", 2, 2},
    };
    for (const InsertCase& c : cases) {
        StringTextStore store = StoreWith(c.text);
        MleText text(store, c.limit);
        SCOPED_TRACE(c.what);
        text.select(c.anchor, c.cursor);
        EXPECT_EQ(text.insert(c.incoming), c.wantInserted);
        EXPECT_EQ(store.text(), c.wantText);
        EXPECT_EQ(store.cursor(), c.wantCursor);
    }
}

TEST(MleText, ImportTurnsEveryLineBreakIntoLF) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a\r\nb", "a\nb"},   {"a\rb", "a\nb"}, {"a\r\r\nb", "a\n\nb"},     {"a\n\rb", "a\n\nb"},
        {"\r\n\r\n", "\n\n"}, {"\r", "\n"},     {"no breaks", "no breaks"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(pm::ImportText(in), want) << in;
}

TEST(MleText, ClearDeletesOnlyTheSelection) {
    StringTextStore store = StoreWith("abc\nde");
    MleText text(store, kNoLimit);
    text.select(5, 2);
    EXPECT_EQ(text.clearSelection(), 3u);
    EXPECT_EQ(store.text(), "abe");
    EXPECT_EQ(store.cursor(), 2u);
    EXPECT_EQ(text.clearSelection(), 0u);
    EXPECT_EQ(store.text(), "abe");
}

TEST(MleText, ReplaceAllImportsCutsToTheLimitAndPutsTheCursorFirst) {
    StringTextStore store = StoreWith("old text");
    MleText text(store, 6);
    text.replaceAll("ab\r\ncd" + kEAcute + "more");
    EXPECT_EQ(store.text(), "ab\ncd");
    EXPECT_EQ(store.cursor(), 0u);
    EXPECT_EQ(store.anchor(), 0u);
    text.replaceAll("");
    EXPECT_EQ(store.text(), "");
}

struct ExportStep {
    std::size_t capacity;
    std::string bytes;
    std::size_t startAfter;
};

TEST(MleText, ExportInPiecesNeverSplitsALineBreakOrACharacter) {
    struct Case {
        std::string text;
        std::size_t start;
        std::vector<ExportStep> steps;
    };
    const std::vector<Case> cases = {
        {"abc\nde", 0, {{4, "abc", 3}, {1, "", 3}, {2, "\r\n", 4}, {10, "de", 6}, {10, "", 6}}},
        {"a" + kEuro + "b", 0, {{3, "a", 1}, {3, kEuro, 4}, {3, "b", 5}}},
        {"a" + kEuro + "b", 3, {{10, kEuro + "b", 5}}},  // a start inside a character
        {"abc", 99, {{10, "", 3}}},
        {"abc", 0, {{0, "", 0}}},
    };
    for (const Case& c : cases) {
        StringTextStore store = StoreWith(c.text);
        const MleText text(store, kNoLimit);
        std::size_t start = c.start;
        for (const ExportStep& step : c.steps) {
            SCOPED_TRACE(c.text + " capacity " + std::to_string(step.capacity));
            std::string buffer(step.capacity, '?');
            const std::size_t written = text.exportTo(start, buffer.data(), buffer.size());
            EXPECT_EQ(buffer.substr(0, written), step.bytes);
            EXPECT_EQ(start, step.startAfter);
        }
    }
}

TEST(MleText, BrokenUtf8StillMovesForward) {
    const std::string broken = "a\x80\x80\x80\x80\x80z\xC3";
    EXPECT_EQ(pm::Utf8Boundary(broken, 4), 4u);
    EXPECT_EQ(pm::Utf8Boundary(broken, 100), broken.size());
    StringTextStore store = StoreWith(broken);
    const MleText text(store, kNoLimit);
    EXPECT_EQ(ExportAll(text), broken);
}

}  // namespace
