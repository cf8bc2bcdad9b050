/*
 * Collects one clipboard transfer from a pipe without ever blocking, then decodes it to UTF-8. The
 * owner polls the descriptor, calls readAvailable() when it is ready and expire() as time passes;
 * whichever ends the transfer closes the pipe and settles the outcome. Very long texts are counted
 * in full but kept only in part.
 */
#include "host/qt/wayland/offer_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

}  // namespace

// Takes over the descriptor and closes it when done. It must not block, because readAvailable()
// reads until the pipe is empty.
OfferRead::OfferRead(int fd, x11text::Encoding encoding, std::chrono::milliseconds timeout, Clock::time_point now)
    : fd_(fd), encoding_(encoding), timeout_(timeout), silentUntil_(now + timeout) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

OfferRead::~OfferRead() { closeFd(); }

void OfferRead::closeFd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void OfferRead::readAvailable(Clock::time_point now) {
    if (finished()) return;
    char chunk[kChunkBytes];
    for (;;) {
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            const auto size = static_cast<std::size_t>(got);
            seen_ += size;
            // Keeps at most one byte more than a whole text may have. The rest is still read and
            // counted, so the source can finish and the full size is known.
            const std::size_t room = kWholeTextBytes + 1 - std::min(bytes_.size(), kWholeTextBytes + 1);
            bytes_.append(chunk, std::min(size, room));
            // The timeout limits silence, not the whole transfer: each piece that arrives starts
            // it afresh.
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
    cut_ = seen_ > kWholeTextBytes;
    if (cut_) {
        // Enough for kCutTextBytes of UTF-8 with no character cut in two.
        bytes_.resize(std::min(bytes_.size(), kCutTextBytes + 3));
        if (encoding_ == x11text::Encoding::Utf8 || encoding_ == x11text::Encoding::Utf8OrLatin1) {
            // Drops a character left incomplete at the end by the cut, before decoding sees it.
            bytes_.resize(x11text::completeUtf8Length(bytes_));
        }
    }
    std::optional<std::string> text = x11text::decode(encoding_, bytes_);
    bytes_.clear();
    bytes_.shrink_to_fit();
    if (!text) {
        outcome_ = Outcome::NoText;
        return;
    }
    // Cut again after decoding, which can lengthen the text: a Latin-1 "é" is one byte but two in
    // UTF-8.
    if (cut_) text->resize(x11text::utf8CutPoint(*text, kCutTextBytes));
    text_ = std::move(*text);
    outcome_ = Outcome::Text;
}

void OfferRead::replaced(Clock::time_point now) {
    // Only the first replacement counts; further ones must not push the deadline back.
    if (replaced_) return;
    replaced_ = true;
    replacedUntil_ = now + kReplacedSourceWait;
}

OfferRead::Clock::time_point OfferRead::deadline() const {
    // Being replaced can only bring the deadline forward.
    return replaced_ ? std::min(silentUntil_, replacedUntil_) : silentUntil_;
}

// A transfer that runs out of time loses what it had received: half a text is not passed on.
void OfferRead::expire(Clock::time_point now) {
    if (finished() || now < deadline()) return;
    closeFd();
    bytes_.clear();
    bytes_.shrink_to_fit();
    outcome_ = Outcome::TimedOut;
}
