// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit through its messages on the simulated desktop.
#include <string>
#include <vector>

#include "tests/unit/layer_fixture.h"

namespace {

class MleTest : public LayerTest {
protected:
    HWND Create(ULONG style = 0) {
        const HWND hwnd = WinCreateWindow(HWND_DESKTOP, WC_MLE, "", WS_VISIBLE | style, 0, 0, 300, 200, HWND_DESKTOP,
                                          HWND_TOP, 1000, nullptr, nullptr);
        EXPECT_NE(hwnd, NULLHANDLE);
        return hwnd;
    }

    static ULONG Send(HWND hwnd, ULONG msg, ULONG mp1 = 0, ULONG mp2 = 0) {
        return LONGFROMMR(WinSendMsg(hwnd, msg, MPFROMLONG(mp1), MPFROMLONG(mp2)));
    }

    static std::string WindowText(HWND hwnd) {
        std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
        text.resize(static_cast<std::size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
        return text;
    }
};

TEST_F(MleTest, StyleAndSwitchesReachThePeerSoTypingObeysThem) {
    const HWND plain = Create();
    const HWND styled = Create(MLS_READONLY | MLS_WORDWRAP);
    EXPECT_FALSE(sim.peer(plain)->readOnly);
    EXPECT_FALSE(sim.peer(plain)->wordWrap);
    EXPECT_TRUE(sim.peer(styled)->readOnly);
    EXPECT_TRUE(sim.peer(styled)->wordWrap);
    EXPECT_EQ(Send(styled, MLM_QUERYREADONLY), TRUE);
    EXPECT_EQ(Send(styled, MLM_QUERYWRAP), TRUE);
    ASSERT_TRUE(sim.peer(plain)->textLimit.has_value());
    EXPECT_EQ(*sim.peer(plain)->textLimit, Send(plain, MLM_QUERYTEXTLIMIT));
    EXPECT_GE(Send(plain, MLM_QUERYTEXTLIMIT), 64000u);

    EXPECT_EQ(Send(plain, MLM_SETREADONLY, TRUE), FALSE) << "answers the previous state";
    EXPECT_EQ(Send(plain, MLM_SETWRAP, TRUE), FALSE);
    EXPECT_TRUE(Send(plain, MLM_SETTEXTLIMIT, 64000));
    EXPECT_TRUE(sim.peer(plain)->readOnly);
    EXPECT_TRUE(sim.peer(plain)->wordWrap);
    EXPECT_EQ(sim.peer(plain)->textLimit, 64000u);
    EXPECT_EQ(Send(plain, MLM_QUERYTEXTLIMIT), 64000u);
    EXPECT_EQ(Send(plain, MLM_QUERYREADONLY), TRUE);

    Send(plain, MLM_SETREADONLY, FALSE);
    Send(plain, MLM_SETWRAP, FALSE);
    EXPECT_FALSE(sim.peer(plain)->readOnly);
    EXPECT_FALSE(sim.peer(plain)->wordWrap);
}

TEST_F(MleTest, ReadOnlyStopsTheUserButNotTheProgram) {
    const HWND edit = Create(MLS_READONLY);
    WinSetFocus(HWND_DESKTOP, edit);
    sim.doTypeText("typed");
    EXPECT_EQ(WindowText(edit), "");
    WinSetWindowText(edit, "set");
    Send(edit, MLM_SETSEL, 3, 3);
    WinSendMsg(edit, MLM_INSERT, MPFROMP("+inserted"), MPVOID);
    EXPECT_EQ(WindowText(edit), "set+inserted");
}

struct WholeTextCase {
    std::string text;
    ULONG length, lines;
    std::string exported;
};

TEST_F(MleTest, MeasuresSelectAllAndExportAsTheProgramDoesThem) {
    const std::vector<WholeTextCase> cases = {
        {"", 0, 1, ""},
        {"abc\nde", 6, 2, "abc\r\nde"},
        {"abc\r\nde\r", 7, 3, "abc\r\nde\r\n"},  // comes in with CR LF and a lone CR
    };
    const HWND edit = Create();
    for (const WholeTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        WinSetWindowText(edit, c.text.c_str());
        const ULONG lines = Send(edit, MLM_QUERYLINECOUNT);
        const ULONG length = Send(edit, MLM_QUERYTEXTLENGTH);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(static_cast<LONG>(length), WinQueryWindowTextLength(edit));

        const ULONG exportSize = lines + length - 1;
        ASSERT_EQ(exportSize, c.exported.size());
        Send(edit, MLM_SETSEL, 0, exportSize);
        EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_MINSEL), 0u);
        EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_MAXSEL), length) << "select all, the end clamped";

        std::string block(exportSize + 1, '#');  // one guard byte
        IPT start = 0;
        ULONG count = exportSize;
        WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(block.data()), MPFROMLONG(exportSize));
        EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&start), MPFROMP(&count))), exportSize);
        EXPECT_EQ(block.substr(0, exportSize), c.exported);
        EXPECT_EQ(block[exportSize], '#');
        EXPECT_EQ(start, static_cast<IPT>(length));
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(MleTest, ExportStaysInsideTheBufferAndContinuesWhereItStopped) {
    const HWND edit = Create();
    WinSetWindowText(edit, "ab\ncd");
    IPT start = 0;
    ULONG count = 100;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&start), MPFROMP(&count))), 0u) << "no buffer set";

    char block[4] = {'#', '#', '#', '#'};
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(block), MPFROMLONG(3));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&start), MPFROMP(&count))), 2u)
        << "CR LF does not fit after ab in 3 bytes";
    EXPECT_EQ(std::string(block, 2), "ab");
    EXPECT_EQ(block[3], '#');
    EXPECT_EQ(start, 2);
    EXPECT_EQ(count, 98u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_EXPORT, MPFROMP(&start), MPFROMP(&count))), 3u);
    EXPECT_EQ(std::string(block, 3), "\r\nc");
    EXPECT_EQ(start, 4);
    EXPECT_EQ(count, 95u);
}

TEST_F(MleTest, CopyOutIsZeroTerminatedAndNeverCutsACharacter) {
    struct Case {
        std::string text;
        LONG n;
        std::string want;
    };
    const std::string eAcute = "\xC3\xA9";
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::vector<Case> cases = {
        {"abc\nde", 7, "abc\nde"}, {"abc\nde", 64000, "abc\nde"},     {"abcdef", 4, "abc"},  {"abcdef", 1, ""},
        {"ab" + eAcute, 4, "ab"},  {"ab" + eAcute, 5, "ab" + eAcute}, {"a" + smile, 5, "a"},
    };
    const HWND edit = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " n=" + std::to_string(c.n));
        WinSetWindowText(edit, c.text.c_str());
        std::string buffer(static_cast<std::size_t>(c.n) + 1, '#');  // one guard byte
        EXPECT_EQ(WinQueryWindowText(edit, c.n, buffer.data()), static_cast<LONG>(c.want.size()));
        EXPECT_EQ(std::string(buffer.c_str()), c.want);
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.n)], '#');
    }
}

TEST_F(MleTest, InsertGoesInAtTheCursorAndClearDeletesTheSelection) {
    const HWND edit = Create();
    WinSetWindowText(edit, "abc");
    Send(edit, MLM_SETSEL, 100, static_cast<ULONG>(-1));
    EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_ANCHORSEL), 3u) << "past the end clamps to the end";
    EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_CURSORSEL), 3u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_INSERT, MPFROMP("\n\n"), MPVOID)), 2u);
    EXPECT_EQ(WindowText(edit), "abc\n\n");
    EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_CURSORSEL), 5u);

    Send(edit, MLM_SETSEL, 4, 1);
    EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_ANCHORSEL), 4u);
    EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_CURSORSEL), 1u);
    EXPECT_EQ(Send(edit, MLM_CLEAR), 3u);
    EXPECT_EQ(WindowText(edit), "a\n");
    EXPECT_EQ(Send(edit, MLM_CLEAR), 0u) << "nothing selected any more";
    EXPECT_EQ(WindowText(edit), "a\n");
}

struct SetSelCase {
    const char* what;
    ULONG anchor, cursor;
    ULONG wantAnchor, wantCursor;
};

// Both points -1 is the whole text; one point -1 is only past the end.
TEST_F(MleTest, BothPointsMinusOneSelectTheWholeText) {
    const ULONG minusOne = static_cast<ULONG>(-1);
    const std::vector<SetSelCase> cases = {
        {"both -1", minusOne, minusOne, 0, 7},
        {"anchor -1", minusOne, 2, 7, 2},
        {"cursor -1", 2, minusOne, 2, 7},
    };
    const HWND edit = Create();
    WinSetWindowText(edit, "abc\ndef");
    for (const SetSelCase& c : cases) {
        SCOPED_TRACE(c.what);
        Send(edit, MLM_SETSEL, c.anchor, c.cursor);
        EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_ANCHORSEL), c.wantAnchor);
        EXPECT_EQ(Send(edit, MLM_QUERYSEL, MLFQS_CURSORSEL), c.wantCursor);
    }
    Send(edit, MLM_SETSEL, minusOne, minusOne);
    EXPECT_EQ(Send(edit, MLM_COPY), 7u);
    const LHANDLE copied = WinQueryClipbrdData(hab, CF_TEXT);
    ASSERT_NE(copied, 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(copied), "abc\ndef");
}

TEST_F(MleTest, WindowTextObeysTheLimit) {
    const HWND edit = Create();
    Send(edit, MLM_SETTEXTLIMIT, 5);
    WinSetWindowText(edit, "abc\r\ndefg");
    EXPECT_EQ(WindowText(edit), "abc\nd");
    Send(edit, MLM_SETSEL, 5, 5);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(edit, MLM_INSERT, MPFROMP("x"), MPVOID)), 0u);
    EXPECT_EQ(WindowText(edit), "abc\nd");
}

}  // namespace
