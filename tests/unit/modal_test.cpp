// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and the file dialog: what the host is asked to show, the
// answers, and the modal rule (the owner's window disabled, the program's
// messages dispatched meanwhile, WM_QUIT left for the loop that owns it).
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/layer_fixture.h"

namespace {

constexpr ULONG kPing = WM_USER + 1;

int g_pings = 0;
int g_closes = 0;
MRESULT CountPings(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kPing) {
        ++g_pings;
        return MRFROMLONG(0);
    }
    if (msg == WM_CLOSE) {
        ++g_closes;
        return MRFROMLONG(0);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ModalTest : public LayerTest {
protected:
    ModalTest() {
        g_pings = 0;
        g_closes = 0;
        frame = CreateFrame(FCF_TITLEBAR, 256, WS_VISIBLE);
        client = CreateChild(frame, FID_CLIENT);
        WinSubclassWindow(client, CountPings);
    }
    ULONG Ask(ULONG style) { return WinMessageBox(HWND_DESKTOP, client, "Text?", "Title", 0, style); }

    HWND frame;
    HWND client;
};

TEST_F(ModalTest, TheStyleGivesButtonsIconDefaultAndEscape) {
    struct Case {
        ULONG style;
        std::vector<ULONG> buttons;
        pm::MessageIcon icon;
        ULONG defaultButton;
        ULONG escapeButton;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
         {MBID_YES, MBID_NO},
         pm::MessageIcon::Warning,
         MBID_NO,
         MBID_NO},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {MBID_YES, MBID_NO}, pm::MessageIcon::Question, MBID_NO, MBID_NO},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, {MBID_OK, MBID_CANCEL}, pm::MessageIcon::Warning, MBID_OK, MBID_CANCEL},
        {MB_OK, {MBID_OK}, pm::MessageIcon::None, MBID_OK, MBID_OK},
    };
    for (const Case& c : cases) {
        sim.messageBoxes.clear();
        sim.pressEnter();
        EXPECT_EQ(Ask(c.style), c.defaultButton) << std::hex << c.style;
        ASSERT_EQ(sim.messageBoxes.size(), 1u);
        const pm::MessageBoxSpec& box = sim.messageBoxes.front();
        std::vector<ULONG> ids;
        for (const pm::MessageButton& b : box.buttons) ids.push_back(b.id);
        EXPECT_EQ(ids, c.buttons);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.escapeButton, c.escapeButton);
        EXPECT_EQ(box.style, c.style);
        EXPECT_EQ(box.title, "Title");
        EXPECT_EQ(box.text, "Text?");
        EXPECT_EQ(box.owner, client);
        EXPECT_EQ(box.ownerFrame, frame);
    }
    sim.pressEsc();
    EXPECT_EQ(Ask(MB_OKCANCEL), MBID_CANCEL);
}

TEST_F(ModalTest, TheOwnersFrameIsDisabledWhileTheBoxIsOpenAndPostedMessagesArrive) {
    bool enabledMeanwhile = true;
    sim.then([&] {
        enabledMeanwhile = WinIsWindowEnabled(frame);
        WinPostMsg(client, kPing, MPVOID, MPVOID);
    });
    sim.then([] {});  // the ping is dispatched before the next step
    sim.answerMessageBox(MBID_YES);
    EXPECT_EQ(Ask(MB_YESNO), MBID_YES);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_EQ(g_pings, 1);
    EXPECT_TRUE(WinIsWindowEnabled(frame));
}

// The window manager's close button still reaches a disabled frame; the
// frame is waiting for the box, so the request goes nowhere.
TEST_F(ModalTest, ACloseRequestToTheWaitingFrameIsIgnored) {
    sim.then([&] { pm::input::CloseRequested(frame); });
    sim.then([] {});  // anything the request posted is dispatched before the next step
    sim.answerMessageBox(MBID_YES);
    EXPECT_EQ(Ask(MB_YESNO), MBID_YES);
    EXPECT_EQ(g_closes, 0);

    pm::input::CloseRequested(frame);
    sim.then([] {});
    RunLoop();
    EXPECT_EQ(g_closes, 1) << "an enabled frame passes the request on to its client";
}

TEST_F(ModalTest, AnUnknownStyleAnswersError) {
    EXPECT_EQ(Ask(0x0009), MBID_ERROR);                 // a button set not offered
    EXPECT_EQ(Ask(MB_OK | MB_DEFBUTTON2), MBID_ERROR);  // no second button
    EXPECT_TRUE(sim.messageBoxes.empty());
}

// A question nobody answered never lets a write or a print go ahead: it
// answers what Esc answers, whatever the default button.
TEST_F(ModalTest, AQuestionEndedWithoutAnAnswerAnswersCancelOrNo) {
    struct Case {
        ULONG style;
        ULONG answer;
    };
    const Case cases[] = {
        {MB_YESNO, MBID_NO},
        {MB_YESNO | MB_DEFBUTTON2, MBID_NO},
        {MB_OKCANCEL, MBID_CANCEL},
        {MB_OK, MBID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        sim.messageBoxFails = true;
        EXPECT_EQ(Ask(c.style), c.answer) << "the box cannot be shown";
        EXPECT_TRUE(WinIsWindowEnabled(frame));
        sim.messageBoxFails = false;

        sim.then([&] { WinPostMsg(NULLHANDLE, WM_QUIT, MPVOID, MPVOID); });
        EXPECT_EQ(Ask(c.style), c.answer) << "the program ends while it is open";
        EXPECT_FALSE(sim.messageBoxOpen());  // taken down
        QMSG qmsg{};
        EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) << "WM_QUIT is left for the main loop";
        EXPECT_EQ(qmsg.msg, WM_QUIT);
        EXPECT_TRUE(WinIsWindowEnabled(frame));
    }
}

FILEDLG SaveDialog() {
    FILEDLG fild{};
    fild.cbSize = sizeof fild;
    fild.fl = FDS_CENTER | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB;
    fild.pszTitle = const_cast<PSZ>("File Save");
    return fild;
}

TEST_F(ModalTest, TheFileDialogHandsBackTheChosenNameOrCancel) {
    FILEDLG fild = SaveDialog();
    sim.chooseFile("/tmp/notes/a.txt");
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, frame, &fild), NULLHANDLE);
    EXPECT_EQ(fild.lReturn, DID_OK);
    EXPECT_STREQ(fild.szFullFile, "/tmp/notes/a.txt");
    ASSERT_EQ(sim.fileDialogs.size(), 1u);
    EXPECT_EQ(sim.fileDialogs[0].title, "File Save");
    EXPECT_TRUE(sim.fileDialogs[0].saveAs);
    EXPECT_EQ(sim.fileDialogs[0].ownerFrame, frame);
    EXPECT_FALSE(sim.fileDialogs[0].folder.empty());

    fild = SaveDialog();
    sim.pressEsc();
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, frame, &fild), NULLHANDLE);
    EXPECT_EQ(fild.lReturn, DID_CANCEL);
    EXPECT_STREQ(fild.szFullFile, "");

    // A name that does not fit is never handed back cut.
    fild = SaveDialog();
    sim.chooseFile("/" + std::string(300, 'x'));
    WinFileDlg(HWND_DESKTOP, frame, &fild);
    EXPECT_EQ(fild.lReturn, DID_CANCEL);
    EXPECT_STREQ(fild.szFullFile, "");

    fild = SaveDialog();
    sim.fileDialogFails = true;
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, frame, &fild), NULLHANDLE);
    EXPECT_NE(fild.lReturn, DID_OK);
}

}  // namespace
