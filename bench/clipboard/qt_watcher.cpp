// SPDX-License-Identifier: GPL-3.0-or-later
// The plain Qt clipboard watcher Parvane is measured against: QClipboard's
// change signal, its text(), and a QPlainTextEdit showing the latest text,
// nothing more. It speaks bench.py's protocol (see clipboard_probe.cpp):
//
//   ready                          once it watches the clipboard
//   capture <ns> <text>            a change and its text ("-" for none)
//
// Its window is 400x300 like the one parvane_capture.py gives Parvane.

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include "capture_line.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("Qt clipboard watcher"));
    edit.setReadOnly(true);
    edit.resize(400, 300);
    edit.setPlainText(clipboard->text());
    QObject::connect(clipboard, &QClipboard::dataChanged, &edit, [&] {
        const QString text = clipboard->text();
        PrintCapture(text.isNull() ? std::nullopt : std::optional<std::string>(text.toStdString()));
        edit.setPlainText(text);
    });
    edit.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
