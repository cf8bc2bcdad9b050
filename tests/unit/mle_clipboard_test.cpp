// SPDX-License-Identifier: GPL-3.0-or-later
// The edit's copy, cut and paste against the clipboard and its viewer.
#include <optional>
#include <string>
#include <vector>

#include "tests/unit/clipboard_viewer_recorder.h"
#include "tests/unit/layer_fixture.h"

namespace {

// The program's MLM_PASTE and the user's paste key put the text in the same place.
enum class Paster { Program, User };

const char* NameOf(Paster paster) {
    return paster == Paster::Program ? "the program's MLM_PASTE" : "the user's paste key";
}

class MleClipboardTest : public LayerTest {
protected:
    MleClipboardTest()
        : edit(WinCreateWindow(HWND_DESKTOP, WC_MLE, "", WS_VISIBLE, 0, 0, 300, 200, HWND_DESKTOP, HWND_TOP, 1000,
                               nullptr, nullptr)),
          viewer(sim) {
        viewer.registerAsViewer();
    }

    ULONG Send(ULONG msg, ULONG mp1 = 0, ULONG mp2 = 0) {
        return LONGFROMMR(WinSendMsg(edit, msg, MPFROMLONG(mp1), MPFROMLONG(mp2)));
    }

    std::string Text() {
        std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(edit)) + 1, '\0');
        text.resize(static_cast<std::size_t>(WinQueryWindowText(edit, static_cast<LONG>(text.size()), text.data())));
        return text;
    }

    void Paste(Paster paster) {
        if (paster == Paster::Program)
            Send(MLM_PASTE);
        else
            pm::input::EditCommand(edit, MLM_PASTE);
    }

    std::optional<std::string> Clipboard() {
        const LHANDLE data = WinQueryClipbrdData(hab, CF_TEXT);
        return data ? std::optional<std::string>(reinterpret_cast<const char*>(data)) : std::nullopt;
    }

    HWND edit;
    ClipboardViewerRecorder viewer;
};

TEST_F(MleClipboardTest, CopyOfAnEmptySelectionCopiesNothing) {
    pm::input::ClipboardChanged(std::string("kept"));
    WinSetWindowText(edit, "abc");
    Send(MLM_SETSEL, 1, 1);
    EXPECT_EQ(Send(MLM_COPY), 0u);
    EXPECT_EQ(Clipboard(), "kept");
    EXPECT_EQ(viewer.calls.size(), 1u) << "only the other program's change";
    EXPECT_TRUE(sim.published.empty());
}

TEST_F(MleClipboardTest, CopyTellsTheViewerBeforeItReturns) {
    WinSetWindowText(edit, "abc\r\nde");
    Send(MLM_SETSEL, 0, 7);
    viewer.marked([&] { return Send(MLM_COPY); });

    ASSERT_EQ(viewer.calls.size(), 1u);
    EXPECT_TRUE(viewer.calls[0].insideMarkedCall);
    EXPECT_EQ(viewer.calls[0].text, "abc\nde");
    EXPECT_EQ(viewer.calls[0].publishedSoFar, 1u);
    EXPECT_EQ(sim.published, (std::vector<std::optional<std::string>>{"abc\nde"}));
    EXPECT_EQ(Text(), "abc\nde") << "copying leaves the edit alone";
}

// What the program's own "copy the text to the clipboard" relies on: its
// capture runs inside MLM_COPY and refills the very edit being copied.
TEST_F(MleClipboardTest, AViewerMayRefillTheEditFromInsideItsCopy) {
    viewer.onNotice = [&] {
        WinSetWindowText(edit, "");
        Send(MLM_PASTE);
    };
    WinSetWindowText(edit, "whole\ntext");
    Send(MLM_SETSEL, 0, 11);
    Send(MLM_COPY);
    EXPECT_EQ(Text(), "whole\ntext");
    EXPECT_EQ(Send(MLM_QUERYSEL, MLFQS_CURSORSEL), 10u);
}

TEST_F(MleClipboardTest, CutRemovesTheSelectionBeforeTheViewerLooks) {
    std::string seenByViewer;
    viewer.onNotice = [&] { seenByViewer = Text(); };
    WinSetWindowText(edit, "keep-cut-keep");
    Send(MLM_SETSEL, 4, 9);
    EXPECT_EQ(Send(MLM_CUT), 5u);
    EXPECT_EQ(Text(), "keepkeep");
    EXPECT_EQ(seenByViewer, "keepkeep");
    EXPECT_EQ(Clipboard(), "-cut-");

    EXPECT_EQ(Send(MLM_CUT), 0u) << "nothing selected: nothing happens";
    EXPECT_EQ(viewer.calls.size(), 1u);
}

struct PasteCase {
    const char* what;
    std::optional<std::string> clipboard;
    std::string text;
    ULONG anchor, cursor;
    std::string wantText;
    ULONG wantCursor;
};

TEST_F(MleClipboardTest, TheUsersKeysInAReadOnlyEditOnlyCopy) {
    pm::input::ClipboardChanged(std::string("other"));
    WinSetWindowText(edit, "abc");
    Send(MLM_SETREADONLY, TRUE);
    Send(MLM_SETSEL, 0, 3);
    pm::input::EditCommand(edit, MLM_CUT);
    pm::input::EditCommand(edit, MLM_PASTE);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Clipboard(), "other");

    pm::input::EditCommand(edit, MLM_COPY);
    EXPECT_EQ(Clipboard(), "abc");

    Send(MLM_SETSEL, 3, 3);
    Send(MLM_PASTE);
    EXPECT_EQ(Text(), "abcabc") << "the program's own paste still goes in";
}

// A subclass's rule for MLM_PASTE (the program's capture empties the edit
// there) is for the program's own pastes: the user's paste never passes it.
int g_pastesSeen = 0;
PFNWP g_editProc = nullptr;
MRESULT EmptyingOnPaste(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == MLM_PASTE) {
        ++g_pastesSeen;
        WinSetWindowText(hwnd, "");
    }
    return g_editProc(hwnd, msg, mp1, mp2);
}

TEST_F(MleClipboardTest, TheUsersPasteGoesInAtTheCursorPastASubclassesPasteRule) {
    g_pastesSeen = 0;
    g_editProc = WinSubclassWindow(edit, EmptyingOnPaste);
    pm::input::ClipboardChanged(std::string("big "));
    WinSetWindowText(edit, "a world");
    Send(MLM_SETSEL, 2, 2);
    pm::input::EditCommand(edit, MLM_PASTE);
    EXPECT_EQ(Text(), "a big world");
    EXPECT_EQ(g_pastesSeen, 0);

    Send(MLM_PASTE);
    EXPECT_EQ(Text(), "big ") << "the program's own paste passes the rule";
    EXPECT_EQ(g_pastesSeen, 1);
}

TEST_F(MleClipboardTest, PasteReplacesTheSelectionOrGoesInAtTheCursor) {
    const std::vector<PasteCase> cases = {
        {"over a selection", "there", "hello world", 6, 11, "hello there", 11},
        {"at the cursor", "big ", "a world", 2, 2, "a big world", 6},
        {"line breaks come in as LF", "one\r\ntwo\rthree", "", 0, 0, "one\ntwo\nthree", 13},
        {"no text on the clipboard", std::nullopt, "hello world", 0, 5, "hello world", 5},
        {"empty text replaces the selection", "", "hello world", 5, 11, "hello", 5},
    };
    for (const Paster paster : {Paster::Program, Paster::User}) {
        for (const PasteCase& c : cases) {
            SCOPED_TRACE(std::string(NameOf(paster)) + ", " + c.what);
            pm::input::ClipboardChanged(c.clipboard);
            WinSetWindowText(edit, c.text.c_str());
            Send(MLM_SETSEL, c.anchor, c.cursor);
            Paste(paster);
            EXPECT_EQ(Text(), c.wantText);
            EXPECT_EQ(Send(MLM_QUERYSEL, MLFQS_CURSORSEL), c.wantCursor);
        }
    }
    EXPECT_TRUE(sim.published.empty()) << "pasting changes no clipboard";
}

struct LimitCase {
    const char* what;
    std::size_t filled;
    ULONG anchor, cursor;  // selection within the filled text
    std::string clipboard;
    std::size_t wantLength;
};

TEST_F(MleClipboardTest, PasteStopsAtTheLimitOfTheProgram) {
    const std::string eAcute = "\xC3\xA9";
    const std::vector<LimitCase> cases = {
        {"room for two bytes", 63998, 63998, 63998, "xyz", 64000},
        {"full", 64000, 64000, 64000, "x", 64000},
        {"a character that would straddle the limit", 63999, 63999, 63999, eAcute, 63999},
        {"CR LF is one byte", 63998, 63998, 63998, "\r\n\r\n", 64000},
        {"the selection makes room", 64000, 0, 10, "0123456789abcdef", 64000},
    };
    Send(MLM_SETTEXTLIMIT, 64000);
    for (const Paster paster : {Paster::Program, Paster::User}) {
        for (const LimitCase& c : cases) {
            SCOPED_TRACE(std::string(NameOf(paster)) + ", " + c.what);
            pm::input::ClipboardChanged(c.clipboard);
            WinSetWindowText(edit, std::string(c.filled, 'a').c_str());
            Send(MLM_SETSEL, c.anchor, c.cursor);
            Paste(paster);
            EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), c.wantLength);
        }
        EXPECT_EQ(Text().substr(0, 10), "0123456789");
        EXPECT_EQ(Text()[10], 'a');
    }
}

}  // namespace
