// SPDX-License-Identifier: GPL-3.0-or-later
// Replace mode, a million times: the multi-line edit's document store gets
// each capture as the program gives it (the text emptied, then the new one
// inserted), the edit shown and its events run after every capture (painted
// after every 100th), and the resident memory printed at each power of ten.
//
//     text_store_memory --texts small|kb [--count N] [--stop-above MB]
//
// Prints "captures resident_kB cpu_us_per_capture" lines, then "done", or
// "stopped" once the resident memory is beyond --stop-above (default 2048
// MB, looked at every 1000 captures).
#include <QApplication>
#include <QPlainTextEdit>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "host/qt/text/document_text_store.h"

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Every text differs from the one before, as every capture does. "small": a
// line of 20 to 40 bytes; "kb": 1 to 64 lines of 60 bytes, up to 4 KB.
std::string TextFor(std::string_view kind, long i) {
    std::string text = "capture " + std::to_string(i);
    if (kind == "small") return text + std::string(static_cast<std::size_t>(12 + i % 20), 'x');
    const long lines = 1 + i % 64;
    for (long line = 0; line < lines; ++line)
        text += "\nline " + std::to_string(line) + " of a text of a few kilobytes, as copied";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string kind = "small";
    long count = 1000000;
    long stopAboveMb = 2048;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--texts"))
            kind = argv[i + 1];
        else if (!std::strcmp(argv[i], "--count"))
            count = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--stop-above"))
            stopAboveMb = std::atol(argv[i + 1]);
    }
    if (kind != "small" && kind != "kb") {
        std::fprintf(stderr, "usage: %s --texts small|kb [--count N] [--stop-above MB]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    edit.resize(600, 400);
    edit.show();
    DocumentTextStore store(edit);
    QApplication::processEvents();
    edit.setUpdatesEnabled(false);

    long next = 1000;
    double cpuBefore = CpuSeconds();
    long capturesBefore = 0;
    for (long i = 1; i <= count; ++i) {
        store.replace(0, store.size(), "");
        store.replace(0, 0, TextFor(kind, i));
        // Painted every 100th capture, as a window painted once a frame is at
        // fast rates; every capture's own events (layout, scroll bar) run each time.
        const bool paints = i % 100 == 0;
        if (paints) edit.setUpdatesEnabled(true);
        QApplication::processEvents();
        if (paints) edit.setUpdatesEnabled(false);
        if (i % 1000 == 0 && i != next && i != count && ResidentKb() > stopAboveMb * 1024) {
            std::printf("%ld %ld\n", i, ResidentKb());
            std::puts("stopped");
            return 0;
        }
        if (i == next || i == count) {
            const double cpu = CpuSeconds();
            const long resident = ResidentKb();
            std::printf("%ld %ld %.1f\n", i, resident,
                        (cpu - cpuBefore) * 1e6 / static_cast<double>(i - capturesBefore));
            std::fflush(stdout);
            cpuBefore = cpu;
            capturesBefore = i;
            next *= 10;
            if (resident > stopAboveMb * 1024) {
                std::puts("stopped");
                return 0;
            }
        }
    }
    std::puts("done");
    return 0;
}
