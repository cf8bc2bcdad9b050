// SPDX-License-Identifier: GPL-3.0-or-later
// Records, in order, the messages watched windows receive, and compares them
// with what a test expects. A watched window is subclassed with a recording
// procedure that passes every message on unchanged. The unit tests watch the
// windows they make; the program tests' RecordingHost watches every window
// the program makes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pm/pm.h"

struct RecordedMessage {
    std::string window;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    std::string note;  // what annotate (below) said when it was recorded
};

// One row of an expected sequence; mp1 is compared only when given.
struct Expected {
    std::string window;
    ULONG msg;
    std::optional<ULONG> mp1 = std::nullopt;
};

class MessageLog {
public:
    MessageLog();
    virtual ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Records what hwnd receives from now on under the given name; a window
    // already watched keeps its first name.
    void watch(HWND hwnd, const std::string& name);
    bool watching(HWND hwnd) const { return watched_.count(hwnd) != 0; }
    // The window watched under a name (the latest one), while it is watched.
    HWND windowNamed(const std::string& name) const;
    // Stops watching every window (they are gone; their handles may come back).
    void forgetWindows() { watched_.clear(); }
    // Messages left out of the record, so a table lists only what a test is about.
    void ignore(ULONG msg) { ignored_.push_back(msg); }
    void clear() { entries_.clear(); }
    // Records an event that is not a window's message (a host's alarm, ...).
    void add(const std::string& window, ULONG msg, const std::string& note);
    // Called for every recorded message before the window's procedure runs;
    // its result becomes the message's note.
    std::string (*annotate)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = nullptr;

    const std::vector<RecordedMessage>& entries() const { return entries_; }
    // The recorded messages of one window.
    std::vector<RecordedMessage> of(const std::string& window) const;
    // How many times `window` received `msg`.
    int count(const std::string& window, ULONG msg) const;
    // The messages of the kinds in `shown` as "window:MESSAGE note" lines.
    std::vector<std::string> lines(const std::vector<ULONG>& shown) const;

    // The whole record is `expected`: same length, same windows and messages
    // in the same order.
    ::testing::AssertionResult matches(const std::vector<Expected>& expected) const;
    // lines(shown) is exactly `expected`: none missing, none extra, in order.
    ::testing::AssertionResult matchesLines(const std::vector<ULONG>& shown,
                                            const std::vector<std::string>& expected) const;

private:
    static MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    struct Watched {
        std::string name;
        PFNWP previous;
    };
    std::map<HWND, Watched> watched_;
    std::vector<ULONG> ignored_;
    std::vector<RecordedMessage> entries_;
};

// The name of a message for failure output: the layer's messages and those
// named with NameMessage (a program's private messages, a recorder's events),
// else the number in hex.
std::string MessageName(ULONG msg);
void NameMessage(ULONG msg, const std::string& name);
