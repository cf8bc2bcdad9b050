// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture line bench.py reads from a watcher (see clipboard_probe.cpp):
// "capture <CLOCK_MONOTONIC ns> <text>", \ and line breaks escaped as \\ and
// \n, or "-" for a clipboard without text; timed when it is called.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

inline void PrintCapture(const std::optional<std::string>& text) {
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::string shown = text ? "" : "-";
    if (text) {
        shown.reserve(text->size());
        for (const char c : *text) {
            if (c == '\\')
                shown += "\\\\";
            else if (c == '\n')
                shown += "\\n";
            else
                shown += c;
        }
    }
    std::printf("capture %lld %s\n", now, shown.c_str());
    std::fflush(stdout);
}
