// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/dialogs/help_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "host/qt/peers/accessible_role.h"
#include "host/qt/peers/peer.h"
#include "host/qt/dialogs/fit_to_screen.h"

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 420;
constexpr int kTextMargin = 10;

}  // namespace

HelpWindow::HelpWindow() : document_(new QWidget(this)), text_(new QTextBrowser(document_)) {
    setWindowFlags(Qt::Window);
    resize(kWidth, kHeight);
    // A screen reader meets the window, then the panel as a document named by
    // its title, then the panel's read-only text.
    AnnounceWithRole(*this, QAccessible::Window);
    AnnounceWithRole(*document_, QAccessible::Document);
    text_->setOpenLinks(false);
    text_->setFrameShape(QFrame::NoFrame);
    auto* inside = new QVBoxLayout(document_);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(text_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(document_);
}

// Esc closes the window, as it does any viewer's; the text passes it on.
void HelpWindow::keyPressEvent(QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(key);
}

void HelpWindow::showPanel(const std::string& windowTitle, const pm::HelpPanel& panel, const pm::Image& icon) {
    setWindowTitle(FromUtf8(windowTitle));
    QPixmap image;
    if (image.loadFromData(icon.png.data(), static_cast<uint>(icon.png.size()), "PNG")) setWindowIcon(QIcon(image));
    const QString title = FromUtf8(panel.title);
    document_->setAccessibleName(title);
    text_->setAccessibleName(title);
    text_->setMarkdown(QStringLiteral("# ") + title + QStringLiteral("\n\n") + FromUtf8(panel.text));
    text_->document()->setDocumentMargin(kTextMargin);
    // Framed like the window that asked for help.
    FitOnScreen(this, QApplication::activeWindow());
    show();
    raise();
    activateWindow();
}
