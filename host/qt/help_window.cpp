/*
 * Shows help panels in a text browser: showPanel builds a page from the UTF-8 title and plain
 * text, escaping both, and brings the window to the front.
 */
#include "host/qt/help_window.h"

#include <QStringList>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 420;

QString ParagraphsAsHtml(const QString& body) {
    QString html;
    QStringList paragraph;
    // Lines "a", "b", a blank one and "c" give two paragraphs, "a b" and "c"; an empty list adds
    // nothing, so repeated blank lines leave no empty paragraph.
    const auto flush = [&] {
        if (!paragraph.isEmpty()) html += QStringLiteral("<p>") + paragraph.join(u' ').toHtmlEscaped() + QStringLiteral("</p>");
        paragraph.clear();
    };
    for (const QString& line : body.split(u'\n')) {
        if (line.trimmed().isEmpty())
            flush();
        else
            paragraph << line.trimmed();
    }
    // The last paragraph may have no blank line after it and is still pending here.
    flush();
    return html;
}

}  // namespace

HelpWindow::HelpWindow() {
    setWindowFlags(Qt::Window);
    setOpenLinks(false);
    resize(kWidth, kHeight);
}

void HelpWindow::showPanel(const std::string& windowTitle, const pm::HelpPanel& panel) {
    setWindowTitle(QString::fromUtf8(windowTitle.c_str()));
    const QString title = QString::fromUtf8(panel.title.c_str());
    setHtml(QStringLiteral("<h2>") + title.toHtmlEscaped() + QStringLiteral("</h2>") +
            ParagraphsAsHtml(QString::fromUtf8(panel.text.c_str())));
    show();
    raise();
    activateWindow();
}
