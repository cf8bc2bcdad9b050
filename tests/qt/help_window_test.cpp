// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: the help instance's title on the window, the panel's
// title heading the text, the panel's Markdown shown formatted, the icon of
// the window the help is for, and Esc closing it.
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QPixmap>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <vector>

#include "host/qt/dialogs/help_window.h"

namespace {

// A 16 x 16 PNG, as an icon resource is.
QByteArray IconPng() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkCyan);
    QByteArray png;
    // The buffer writes into png through the pointer, so png is declared first and outlives it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return png;
}

// A copy of what the test compares from one text block. For a block that is no heading, Qt gives
// level 0.
struct Block {
    int headingLevel;
    bool listItem;
    QString text;
};

std::vector<Block> BlocksOf(const QTextDocument& document) {
    std::vector<Block> blocks;
    // Blocks without text are skipped, so the count and the indexes below do not depend on blank
    // blocks in the document.
    for (QTextBlock b = document.begin(); b != document.end(); b = b.next())
        if (!b.text().isEmpty())
            blocks.push_back(Block{b.blockFormat().headingLevel(), b.textList() != nullptr, b.text()});
    return blocks;
}

TEST(HelpWindow, ShowsThePanelFormattedUnderTheInstancesTitleAndClosesOnEsc) {
    const pm::HelpPanel panel{
        2050, "Using Parvane",
        "First paragraph\nstill the first.\n\n## The Options menu\n\n"
        "- **Print**: sends the text\n  to the printer.\n- **Save to file**: writes it.\n\nLast."};
    const QByteArray png = IconPng();
    // The image wants unsigned bytes where QByteArray gives char. The pointer is good only while
    // png lives unchanged, so png is a local declared before the window and outlives it.
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.constData());
    HelpWindow help;
    help.showPanel("Parvane ver. 1.01", panel, pm::Image{{bytes, static_cast<std::size_t>(png.size())}, 0, 0, ""});

    EXPECT_EQ(help.windowTitle(), QStringLiteral("Parvane ver. 1.01"));
    EXPECT_FALSE(help.windowIcon().isNull());
    EXPECT_TRUE(help.text()->isReadOnly());
    EXPECT_EQ(help.text()->accessibleName(), QStringLiteral("Using Parvane"));

    const std::vector<Block> blocks = BlocksOf(*help.text()->document());
    // The title, a paragraph, a heading, two list items and the last paragraph make six. The check
    // is fatal because the lines below index up to 5.
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[0].headingLevel, 1);
    EXPECT_EQ(blocks[0].text, QStringLiteral("Using Parvane"));
    // A single line break in Markdown is a space, so the two source lines become one block.
    EXPECT_EQ(blocks[1].text, QStringLiteral("First paragraph still the first."));
    EXPECT_EQ(blocks[2].headingLevel, 2);
    EXPECT_EQ(blocks[2].text, QStringLiteral("The Options menu"));
    EXPECT_TRUE(blocks[3].listItem);
    // The asterisks are gone as formatting, and the item's indented second line has joined the
    // first.
    EXPECT_EQ(blocks[3].text, QStringLiteral("Print: sends the text to the printer."));
    EXPECT_TRUE(blocks[4].listItem);
    // The blank line before "Last." and its missing indent end the list.
    EXPECT_FALSE(blocks[5].listItem);

    ASSERT_TRUE(help.isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the text widget inside, not to the window, so the test also covers its way
    // from there to the closing.
    QApplication::sendEvent(help.text(), &esc);
    EXPECT_FALSE(help.isVisible());
}

}  // namespace
