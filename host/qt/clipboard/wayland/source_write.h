// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing our clipboard text to a program that pastes it, through the file
// descriptor the compositor handed us, without ever waiting for the reader:
// the descriptor is non-blocking and written as the reader takes the data.
// A reader that stops taking it is given up after a while. Used on a thread
// that blocks SIGPIPE.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class SourceWrite {
public:
    using Clock = std::chrono::steady_clock;

    // Takes fd (made non-blocking here).
    SourceWrite(int fd, std::shared_ptr<const std::string> bytes, Clock::time_point now);
    ~SourceWrite();

    SourceWrite(const SourceWrite&) = delete;
    SourceWrite& operator=(const SourceWrite&) = delete;

    int fd() const { return fd_; }
    // All written and closed, or given up.
    bool finished() const { return fd_ < 0; }

    // Writes as much as the reader takes now; closes the descriptor when done
    // or when the reader has gone away.
    void writeAvailable(Clock::time_point now);
    void expire(Clock::time_point now);
    Clock::time_point deadline() const { return deadline_; }

private:
    void closeFd();

    int fd_;
    std::shared_ptr<const std::string> bytes_;
    std::size_t written_ = 0;
    Clock::time_point deadline_;
};
