// The help viewer: one window, reused for every panel shown.
#pragma once

#include <QTextBrowser>

#include <string>

#include "pm/host.h"

class HelpWindow final : public QTextBrowser {
public:
    HelpWindow();
    // The panel's title as a heading, then its paragraphs (blank lines part them).
    void showPanel(const std::string& windowTitle, const pm::HelpPanel& panel);
};
