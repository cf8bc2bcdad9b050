// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading another program's clipboard text from the pipe its source writes
// to, without ever waiting for it: the pipe is non-blocking and read as data
// arrives. A source that stays silent, or keeps writing after a later change
// replaced it, ends the read without a text.

#include "host/qt/clipboard/core/text.h"

#include <chrono>
#include <cstddef>
#include <string>

class OfferRead {
public:
    using Clock = std::chrono::steady_clock;

    enum class Outcome {
        Reading,
        Text,      // the source wrote its text and closed the pipe
        NoText,    // what it wrote is no text we can read
        TimedOut,  // it went silent, or took too long after it was replaced
    };

    // The limits of every clipboard (core/limits.h): a text up to
    // kWholeTextBytes is kept whole, of a longer one its start; a source
    // replaced by a later change gets kReplacedOwnerWait more at most.
    // Takes the pipe's read end (made non-blocking here).
    OfferRead(int fd, cliptext::Encoding encoding, std::chrono::milliseconds timeout, Clock::time_point now);
    ~OfferRead();

    OfferRead(const OfferRead&) = delete;
    OfferRead& operator=(const OfferRead&) = delete;

    int fd() const { return fd_; }
    bool finished() const { return outcome_ != Outcome::Reading; }

    // Reads what the pipe holds now; the outcome once it is closed.
    void readAvailable(Clock::time_point now);
    // A later change replaced this one: give the source little more time.
    void replaced(Clock::time_point now);
    // Ends the read when its deadline has passed.
    void expire(Clock::time_point now);
    Clock::time_point deadline() const;

    Outcome outcome() const { return outcome_; }
    // UTF-8, for Outcome::Text.
    const std::string& text() const { return text_; }
    // The source's text was longer than clipboard::kWholeTextBytes and text() is its start.
    bool cut() const { return cut_; }
    std::size_t bytesSeen() const { return seen_; }

private:
    void finish();
    void closeFd();

    int fd_;
    cliptext::Encoding encoding_;
    std::chrono::milliseconds timeout_;
    Clock::time_point silentUntil_;
    bool replaced_ = false;
    Clock::time_point replacedUntil_{};
    std::string bytes_;  // at most clipboard::kWholeTextBytes + 1
    std::size_t seen_ = 0;
    Outcome outcome_ = Outcome::Reading;
    std::string text_;
    bool cut_ = false;
};
