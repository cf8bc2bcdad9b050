// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: one window, reused for every panel shown. Its title is the
// help instance's; the panel's title heads the text inside. Panels are
// Markdown: headings, lists and paragraphs, shown through Qt's own rendering.
#pragma once

#include <QWidget>

#include <string>

#include "pm/host.h"

class QKeyEvent;
class QTextBrowser;

class HelpWindow final : public QWidget {
public:
    HelpWindow();
    void showPanel(const std::string& windowTitle, const pm::HelpPanel& panel, const pm::Image& icon);

    QTextBrowser* text() const { return text_; }

protected:
    void keyPressEvent(QKeyEvent* key) override;

private:
    QWidget* document_;
    QTextBrowser* text_;
};
