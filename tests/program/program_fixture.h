// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a fresh simulated desktop, in a private current folder
// (so "PRVN.INI" is the test's own), driven by a script of user steps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/prvn.h"
#include "host/sim/sim_host.h"

// Each test starts as a new process would: ResetProgramState() (app/prvn.h).
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    ~ProgramTest() override;

    // Runs the program on `desktop` (`host` unless named), or through a host
    // that forwards to it; returns its exit status. The script's steps run
    // inside, and what the user sees (below) is looked up on that desktop.
    int RunProgram();
    int RunProgram(sim::SimHost& desktop);
    int RunProgram(pm::Host& throughToHost);
    int RunProgram(sim::SimHost& desktop, pm::Host& through);

    // Writes a help library with a contents panel and panel 2050 into the
    // current folder and lets the help manager look there.
    void InstallHelpLibrary();

    // The stored "PRVN" / "WINPOS" value of PRVN.INI, or nothing.
    std::optional<std::vector<unsigned char>> StoredValue() const;
    void StoreValue(const std::vector<unsigned char>& bytes) const;
    void StoreRecord(const WinPosRecord& record) const;
    static WinPosRecord RecordFrom(const std::vector<unsigned char>& bytes);

    // ---- what the user sees; valid inside steps while the program runs
    HWND Frame() const;
    HWND Dialog() const;
    HWND Text() const;
    sim::SimPeer& FramePeer() const;
    sim::SimPeer& TextPeer() const;
    std::string TextShown() const;
    bool Checked(USHORT menuItem) const;
    // Positions and sizes in the layer's coordinates.
    SWP PositionOf(HWND hwnd) const;

    // Records the text shown, the six check marks and the flags at this point
    // of the script.
    struct Snapshot {
        std::string text;
        bool readOnly = false, wordWrap = false, append = false, autoPrompt = false, minimize = false,
             addSpaces = false;
        BOOL fAppend = 0, fAutoPrompt = 0, fSeparator = 0;
    };
    Snapshot TakeSnapshot() const;

    // A step that sends a message to the main dialog as the window system would.
    void SendToDialog(ULONG msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID);

    // Sets the clipboard before the program starts, as another program left it.
    static void ClipboardBeforeStart(const std::optional<std::string>& text);

    sim::SimHost host;
    std::filesystem::path folder;

private:
    sim::SimHost* desktop_ = &host;  // the desktop the program runs on
    std::filesystem::path previousFolder_;
};
