// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/clipboard/wayland/source_write.h"

#include "host/qt/clipboard/core/limits.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

namespace {

// The SIGPIPE of a write to a reader that went away stays pending on our
// thread, which blocks it; take it off, so it never hits anyone else.
void DiscardPendingSigpipe() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {}
}

}  // namespace

SourceWrite::SourceWrite(int fd, std::shared_ptr<const std::string> bytes, Clock::time_point now)
    : fd_(fd), bytes_(std::move(bytes)), deadline_(now + clipboard::kServeIdleTimeout) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

SourceWrite::~SourceWrite() {
    closeFd();
}

void SourceWrite::closeFd() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void SourceWrite::writeAvailable(Clock::time_point now) {
    while (fd_ >= 0 && written_ < bytes_->size()) {
        // Our thread blocks SIGPIPE: a reader that went away is EPIPE here.
        const ssize_t put = write(fd_, bytes_->data() + written_, bytes_->size() - written_);
        if (put > 0) {
            written_ += static_cast<std::size_t>(put);
            deadline_ = now + clipboard::kServeIdleTimeout;
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (put < 0 && errno == EPIPE) DiscardPendingSigpipe();
        closeFd();
        return;
    }
    closeFd();
}

void SourceWrite::expire(Clock::time_point now) {
    if (now >= deadline_) closeFd();
}
