// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the X11 clipboard on $DISPLAY and prints what it captures, one line
// per reported change, for bench.py (or any harness speaking this protocol):
//
//   ready                          once it watches the clipboard
//   capture <ns> <text>            a change: CLOCK_MONOTONIC nanoseconds when
//                                  it was reported, the text with \ and line
//                                  breaks escaped as \\ and \n
//   capture <ns> -                 a change to a clipboard without text
//
// --publish FILE puts the file's text on the clipboard first, as the program
// would (to measure what others read from us).

#include "capture_line.h"
#include "host/qt/clipboard/desktop_clipboard.h"

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    constexpr std::size_t kViewerTextBytes = 64000;  // the program's text limit
    const auto clipboard = MakeDesktopClipboard({.wayland = false, .x11 = true}, kViewerTextBytes, PrintCapture);
    if (!clipboard->start()) {
        std::fprintf(stderr, "clipboard_probe: no X display with XFixes\n");
        return 1;
    }
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--publish") {
            std::ifstream file(argv[i + 1], std::ios::binary);
            clipboard->publish(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
