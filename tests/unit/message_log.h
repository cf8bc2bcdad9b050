// Records the messages windows receive, in order, and compares them with an
// expected table. A watched window is subclassed with a logging procedure
// that passes every message on unchanged.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pm/pm.h"

struct LoggedMessage {
    std::string window;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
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
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Logs what hwnd receives from now on under the given name.
    void watch(HWND hwnd, const std::string& name);
    // Messages left out of the log, so a table lists only what a test is about.
    void ignore(ULONG msg) { ignored_.push_back(msg); }
    void clear() { entries_.clear(); }
    const std::vector<LoggedMessage>& entries() const { return entries_; }
    // The logged messages of one window.
    std::vector<LoggedMessage> of(const std::string& window) const;

    // The log as a table check: same length, same windows and messages in order.
    ::testing::AssertionResult matches(const std::vector<Expected>& expected) const;

private:
    static MRESULT LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    struct Watched {
        HWND hwnd;
        std::string name;
        PFNWP previous;
    };
    std::vector<Watched> watched_;
    std::vector<ULONG> ignored_;
    std::vector<LoggedMessage> entries_;
};

std::string MessageName(ULONG msg);
