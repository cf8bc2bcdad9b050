// SPDX-License-Identifier: GPL-3.0-or-later
// What the code under test writes to stderr while a capture lives.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

// Points the stderr descriptor at a temporary file for as long as the object lives. The
// constructor keeps a duplicate of the old descriptor, and the destructor puts it back. Both
// readers flush first and can be called repeatedly in mid-capture.
class StderrCapture {
public:
    StderrCapture() : file_(std::tmpfile()) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        if (file_) ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        // Buffered text has to reach the file before the descriptor moves back.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        if (file_) std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string text() const {
        std::fflush(stderr);
        std::string text;
        if (!file_) return text;
        std::rewind(file_);
        char buffer[4096];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file_)) text.append(buffer, got);
        // The descriptor shares this file offset, so later writes append only if it is left at the
        // end.
        std::fseek(file_, 0, SEEK_END);
        return text;
    }
    // How many lines hold the fragment.
    int linesWith(const std::string& fragment) const {
        int count = 0;
        const std::string all = text();
        for (std::size_t start = 0; start < all.size();) {
            // Without a final newline find gives npos, which min cuts to the size.
            const std::size_t end = std::min(all.find('\n', start), all.size());
            if (all.substr(start, end - start).find(fragment) != std::string::npos) ++count;
            start = end + 1;
        }
        return count;
    }

private:
    std::FILE* file_;
    int saved_ = -1;
};
