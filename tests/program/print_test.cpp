// SPDX-License-Identifier: GPL-3.0-or-later
// Printing as the user meets it: the question before printing, the bytes the
// printer receives and the tones that tell how it went.

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "pm/control_program.h"
#include "tests/program/program_fixture.h"

namespace {

using Tones = std::vector<std::pair<ULONG, ULONG>>;

// Pairs of hertz and milliseconds, in the order the host is asked to play them.
const Tones kSending = {{300, 50}, {1000, 70}, {1500, 90}, {2200, 130}};
// Begins with the same four tones as kSending, so only the fifth one, 3600 for 100, tells a
// failure from a success. Comparing whole lists therefore matters.
const Tones kCannotPrint = {{300, 50}, {1000, 70}, {1500, 90}, {2200, 130}, {3600, 100}};

// The tests queue their steps on the host first; the steps run inside RunProgram, and the results
// are checked once it has returned. Anything that needs a live window has to be read in a queued
// step.
class Printing : public ProgramTest {
protected:
    Printing()
    {
        InstallHelpLibrary();
    }

    // Prints the text through the menu and answers the question.
    void PrintThroughMenu(const std::string& text, ULONG answer)
    {
        // The text is captured by value because the step runs later, inside RunProgram, when the
        // caller's string may be gone: one test passes a temporary.
        host.then([this, text] { WinSetWindowText(Text(), text.c_str()); });
        host.chooseMenuItem(IDM_PRINT);
        host.answerMessageBox(answer);
    }
};

TEST_F(Printing, YesSendsTheTextLineFeedFormFeedAndZero)
{
    PrintThroughMenu("abc", MBID_YES);

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(host.printJobs.size(), 1u);
    // The length is given because the last byte is a zero: 3 for the text, then line feed, form
    // feed and zero make 6. Built from the literal alone, the string would stop before the zero
    // and hold 5.
    EXPECT_EQ(host.printJobs[0].bytes, std::string("abc\n\f\0", 6));
    EXPECT_TRUE(host.printJobs[0].finished);
    EXPECT_EQ(host.beeps, kSending);
    EXPECT_TRUE(host.alarms.empty());
}

TEST_F(Printing, TheQuestionIsAskedOverTheMainDialogWithNoAsDefault)
{
    HWND hwndDlg = NULLHANDLE;
    // The handle is taken in a step, since the dialog exists only while the program runs, and is
    // kept for the owner check afterwards.
    host.then([&] { hwndDlg = Dialog(); });
    PrintThroughMenu("abc", MBID_NO);

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(host.messageBoxes.size(), 1u);
    const pm::MessageBoxSpec& box = host.messageBoxes[0];
    EXPECT_EQ(box.title, "Is Your Printer Ready?");
    EXPECT_EQ(box.text, "Press Yes to continue or No to abort print request.");
    EXPECT_EQ(box.style, 0x114u);
    EXPECT_EQ(box.owner, hwndDlg);
    EXPECT_EQ(box.icon, pm::MessageIcon::Question);
    EXPECT_EQ(box.defaultButton, MBID_NO);
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[0].id, MBID_YES);
    EXPECT_EQ(box.buttons[1].id, MBID_NO);
}

// The first question is answered with No outright, the second by Enter, which lands on the default
// button. Two boxes and no job show that both ways were really asked and both declined.
TEST_F(Printing, NoOrEnterSendsNothingAndPlaysNothing)
{
    PrintThroughMenu("abc", MBID_NO);
    host.chooseMenuItem(IDM_PRINT);
    host.pressEnter();

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(host.messageBoxes.size(), 2u);
    EXPECT_TRUE(host.printJobs.empty());
    EXPECT_TRUE(host.beeps.empty());
    EXPECT_TRUE(host.alarms.empty());
}

// A question that ends without the user's answer is No: the box cannot be
// shown, or the session ends (a logout) while it is open. Nothing is printed
// and the program ends as a close does, its settings saved.
TEST_F(Printing, AQuestionNobodyAnsweredPrintsNothing)
{
    for (const bool boxFails : {true, false}) {
        SCOPED_TRACE(boxFails ? "the box cannot be shown" : "the session ends at the question");
        ResetProgramState();
        // Each pass starts without a settings file, so the value found at the end must have been
        // saved by this pass and not by the one before.
        std::filesystem::remove("PRVN.INI");
        sim::SimHost desktop;
        desktop.helpFolders = host.helpFolders;
        desktop.messageBoxFails = boxFails;
        desktop.then([&] { WinSetWindowText(Text(), "abc"); });
        desktop.chooseMenuItem(IDM_PRINT);
        if (!boxFails) {
            desktop.then([&] { EXPECT_TRUE(desktop.messageBoxOpen()); });
            desktop.then([] { pm::input::EndRequested(); });
            // This step must never run: the end request before it has to finish the program while
            // the question is still open. If the loop went on, the step would report the failure
            // itself.
            desktop.then([] { ADD_FAILURE() << "the program went on after the end request"; });
        }

        EXPECT_EQ(RunProgram(desktop), 0);

        EXPECT_TRUE(desktop.printJobs.empty());
        EXPECT_TRUE(desktop.beeps.empty());
        EXPECT_TRUE(StoredValue().has_value()) << "the settings are saved";
        EXPECT_EQ(pm::LiveMemoryBlocks(), 0u);
    }
}

struct SpoolerCase {
    const char* name;
    bool available;
    bool refuses;
    ULONG result;
    // Counts jobs opened, not jobs taken: the job refused at the close still counts as 1, though
    // its result is 0.
    std::size_t jobs;
    Tones tones;
};

// A job the spooler refuses at the close sounds like a printer that cannot be
// reached, and is not counted as printed.
TEST_F(Printing, TheTonesAndResultTellWhetherTheSpoolerTookTheText)
{
    const std::vector<SpoolerCase> cases = {
        {"taken", true, false, 1, 1, kSending},
        {"no printer", false, false, 0, 0, kCannotPrint},
        {"refused at the close", true, true, 0, 1, kCannotPrint},
    };
    // Sized up front so that each step can write to its own index; the checks wait until after the
    // run, where the trace can name the case.
    std::vector<ULONG> results(cases.size());
    std::vector<std::size_t> jobs(cases.size());
    std::vector<Tones> tones(cases.size());
    host.then([&] { WinSetWindowText(Text(), "abc"); });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index is captured by value, as the loop is over before the first step runs. The
        // vectors are captured by reference and outlive RunProgram.
        host.then([&, i] {
            host.printerAvailable = cases[i].available;
            host.printerRefusesJob = cases[i].refuses;
            // Jobs and tones are emptied before each case, so what is stored below belongs to that
            // case alone.
            host.printJobs.clear();
            host.beeps.clear();
            // The buffer is filled from the dialog before sending, which the menu path would
            // otherwise do; calling the two directly leaves out the question.
            FillTextBuffer(Dialog());
            results[i] = SendTextToPrinter();
            jobs[i] = host.printJobs.size();
            tones[i] = host.beeps;
        });
    }

    EXPECT_EQ(RunProgram(), 0);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(results[i], cases[i].result);
        EXPECT_EQ(jobs[i], cases[i].jobs);
        EXPECT_EQ(tones[i], cases[i].tones);
    }
    EXPECT_TRUE(host.alarms.empty()) << "no error alarm on any printer failure";
}

// Takes the "no printer" case through the menu and the question, where the cases above call the
// sending function directly.
TEST_F(Printing, YesWithNoPrinterGivesTheRisingTonesThenTheHighOne)
{
    host.printerAvailable = false;
    PrintThroughMenu("abc", MBID_YES);

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(host.printJobs.empty());
    EXPECT_EQ(host.beeps, kCannotPrint);
    EXPECT_TRUE(host.alarms.empty());
}

TEST_F(Printing, AnEmptyTextSentWithoutTheQuestionIsThreeBytes)
{
    ULONG result = 0;
    host.then([&] {
        FillTextBuffer(Dialog());
        result = SendTextToPrinter();
    });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(host.messageBoxes.empty());
    ASSERT_EQ(host.printJobs.size(), 1u);
    // Nothing comes before the three closing bytes, so this is the shortest job: 0 + 3.
    EXPECT_EQ(host.printJobs[0].bytes, std::string("\n\f\0", 3));
}

TEST_F(Printing, ATextAtTheLimitIsPrintedWhole)
{
    // Lines of ten bytes, a line break being one of them, up to the limit.
    std::string text;
    while (text.size() < TEXT_LIMIT)
        text += "123456789\n";
    // The loop may run past the limit by up to nine bytes, so the text is cut to two below it and
    // the two-byte character then fills it exactly. A limit that cut one byte early would split
    // that character.
    text.resize(TEXT_LIMIT - 2);
    text += "\xC3\xA9";  // the last character is two bytes
    std::string shown;
    // The extra words go past the limit and must be dropped by the control, leaving just the
    // prepared text to be shown and printed.
    PrintThroughMenu(text + "beyond the limit", MBID_YES);
    host.then([&] { shown = TextShown(); });

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(shown, text) << "the control holds exactly the limit";
    ASSERT_EQ(host.printJobs.size(), 1u);
    // The three closing bytes come on top of the limit, so the send needs room for more than the
    // longest text.
    EXPECT_EQ(host.printJobs[0].bytes.size(), TEXT_LIMIT + 3);
    EXPECT_EQ(host.printJobs[0].bytes, text + std::string("\n\f\0", 3));
}

// The clipboard changes after Print is chosen and before Yes, so the control already shows "after"
// while the job must still hold "before": 6 + 3 = 9 bytes.
TEST_F(Printing, ACaptureDuringTheQuestionLandsButTheCopyBeforeItPrints)
{
    bool boxOpen = false;
    std::string shownDuring, shownAfter;
    host.then([&] { WinSetWindowText(Text(), "before"); });
    host.chooseMenuItem(IDM_PRINT);
    host.clipboardSetText("after");
    host.then([&] {
        boxOpen = host.messageBoxOpen();
        shownDuring = TextShown();
    });
    host.answerMessageBox(MBID_YES);
    host.then([&] { shownAfter = TextShown(); });

    EXPECT_EQ(RunProgram(), 0);

    EXPECT_TRUE(boxOpen);
    EXPECT_EQ(shownDuring, "after");
    EXPECT_EQ(shownAfter, "after");
    ASSERT_EQ(host.printJobs.size(), 1u);
    EXPECT_EQ(host.printJobs[0].bytes, std::string("before\n\f\0", 9));
}

// An Auto-Prompt action run inside the question's loop refills the shared
// text buffer; Yes still prints the text Print was chosen for.
TEST_F(Printing, AnActionInsideTheQuestionDoesNotChangeWhatPrints)
{
    host.chooseMenuItem(IDM_AUTOPROMPT);  // also ends the start-up skip
    host.then([&] { WinSetWindowText(Text(), "chosen"); });
    host.chooseMenuItem(IDM_PRINT);
    host.clipboardSetText("captured");
    // Prints from the prompt while the first question is still waiting, so its job comes first in
    // the list although Print was chosen earlier.
    host.clickButton(IDD_AUTOPROMPT, IDC_PRINTER);
    host.then([&] { EXPECT_TRUE(host.messageBoxOpen()) << "the question is still open"; });
    host.answerMessageBox(MBID_YES);

    EXPECT_EQ(RunProgram(), 0);

    ASSERT_EQ(host.printJobs.size(), 2u);
    EXPECT_EQ(host.printJobs[0].bytes, std::string("captured\n\f\0", 11)) << "the action, at once";
    EXPECT_EQ(host.printJobs[1].bytes, std::string("chosen\n\f\0", 9)) << "the Print, after Yes";
    EXPECT_EQ(host.inputsRefused, 0);
}

}  // namespace
