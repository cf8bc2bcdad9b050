// SPDX-License-Identifier: GPL-3.0-or-later
// Records what the peers report, one line per report, in order.
#pragma once

#include <QCoreApplication>

#include <string>
#include <vector>

#include "host/qt/input_sink.h"

// Turns each callback into one line of text, the report's word followed by the window handle and
// any values, and keeps the lines in order of arrival until take() hands them over and starts
// afresh.
class RecordingSink final : public InputSink {
public:
    std::vector<std::string> reports;

    // The reports so far, after the deferred ones have run; clears the record.
    std::vector<std::string> take() {
        // Reports waiting in the event queue arrive only while events are processed; without this
        // they would turn up in a later take().
        QCoreApplication::processEvents();
        std::vector<std::string> taken;
        taken.swap(reports);
        return taken;
    }

    void framePlaced(HWND frame, LONG x, LONG y, LONG cx, LONG cy) override { add("placed", frame, {x, y, cx, cy}); }
    // The braces build a list of LONG, where an uncast ULONG would be a narrowing conversion and
    // not compile.
    void frameStateChanged(HWND frame, ULONG state) override { add("state", frame, {static_cast<LONG>(state)}); }
    void closeRequested(HWND frame) override { add("close", frame, {}); }
    void menuOpened(HWND menu, USHORT itemId) override { add("opened", menu, {itemId}); }
    void menuItemChosen(HWND menu, USHORT itemId) override { add("chosen", menu, {itemId}); }
    void buttonClicked(HWND button) override { add("clicked", button, {}); }
    void editCommand(HWND edit, ULONG msg) override { add("edit", edit, {static_cast<LONG>(msg)}); }
    void dialogKey(HWND focus, USHORT command) override { add("dialogkey", focus, {command}); }
    void helpKey(HWND focus, USHORT menuItemId) override { add("help", focus, {menuItemId}); }
    void dragGesture(HWND hwnd) override { add("drag", hwnd, {}); }

private:
    // add("placed", 5, {10, 20, 300, 200}) stores "placed 5 10 20 300 200"; with no values the
    // line ends after the handle, as in "close 5".
    void add(const char* what, HWND hwnd, std::initializer_list<LONG> values) {
        std::string line = std::string(what) + " " + std::to_string(hwnd);
        for (const LONG v : values) line += " " + std::to_string(v);
        reports.push_back(line);
    }
};
