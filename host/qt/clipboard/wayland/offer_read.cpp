// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/wayland/offer_read.h"

#include "host/qt/clipboard/core/limits.h"
#include "host/qt/clipboard/core/text_targets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

using clipboard::kWholeTextBytes;

OfferRead::OfferRead(int fd, cliptext::Encoding encoding, std::chrono::milliseconds timeout, Clock::time_point now)
    : fd_(fd), encoding_(encoding), timeout_(timeout), silentUntil_(now + timeout) {
    // ORs into the current flags so that the pipe's others survive; without O_NONBLOCK the loop in
    // readAvailable would block once the pipe is empty.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

OfferRead::~OfferRead() {
    closeFd();
}

void OfferRead::closeFd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void OfferRead::readAvailable(Clock::time_point now) {
    if (finished()) return;
    char chunk[clipboard::kPipeChunkBytes];
    for (;;) {
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            const auto size = static_cast<std::size_t>(got);
            seen_ += size;
            // Keeps one byte beyond the limit, which tells a longer text from one of exactly
            // kWholeTextBytes. With 9 bytes missing to the limit, room is 10. Bytes past that are
            // still read and counted in seen_, so the source can go on writing to its end.
            const std::size_t room = kWholeTextBytes + 1 - std::min(bytes_.size(), kWholeTextBytes + 1);
            bytes_.append(chunk, std::min(size, room));
            // New data postpones only the silence limit; replacedUntil_ stays fixed, so steady
            // writing cannot outlast it.
            silentUntil_ = now + timeout_;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // End of file, or a pipe that failed: what came is all there is.
        finish();
        return;
    }
}

void OfferRead::finish() {
    closeFd();
    std::optional<std::string> text = clipboard::receivedText(encoding_, std::move(bytes_), seen_, cut_);
    bytes_ = std::string();
    if (!text) {
        outcome_ = Outcome::NoText;
        return;
    }
    text_ = std::move(*text);
    outcome_ = Outcome::Text;
}

void OfferRead::replaced(Clock::time_point now) {
    // Only the first replacement counts; further changes must not extend the wait.
    if (replaced_) return;
    replaced_ = true;
    replacedUntil_ = now + clipboard::kReplacedOwnerWait;
}

OfferRead::Clock::time_point OfferRead::deadline() const {
    return replaced_ ? std::min(silentUntil_, replacedUntil_) : silentUntil_;
}

void OfferRead::expire(Clock::time_point now) {
    // Tests the current deadline, so data read just before may have moved it. What arrived until
    // then is dropped, not passed on as a partial text.
    if (finished() || now < deadline()) return;
    closeFd();
    bytes_.clear();
    bytes_.shrink_to_fit();
    outcome_ = Outcome::TimedOut;
}
