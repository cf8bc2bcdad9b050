// SPDX-License-Identifier: GPL-3.0-or-later
// A key that presses a button clicks it when the key comes, not after the
// toolkit's animated click: the click is there before the event loop runs again.
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "host/qt/peers/button_keys.h"

namespace {

class ButtonKeysTest : public ::testing::Test {
protected:
    ButtonKeysTest() { qApp->installEventFilter(&keys_); }

    // Shows window and makes it the active one, as the shortcut map wants.
    static void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

private:
    ButtonKeys keys_;
};

TEST_F(ButtonKeysTest, AltAndTheMnemonicClickAButtonOrACheckBoxAtOnce) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* save = new QPushButton(QStringLiteral("&Save"));
    auto* wrap = new QCheckBox(QStringLiteral("&Wrap"));
    layout->addWidget(save);
    layout->addWidget(wrap);
    int saves = 0;
    int wraps = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saves; });
    QObject::connect(wrap, &QCheckBox::clicked, [&] { ++wraps; });
    Activate(window);

    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(saves, 1);
    QTest::keyClick(&window, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(wraps, 1);
    EXPECT_TRUE(wrap->isChecked());
    EXPECT_FALSE(save->isDown());

    // Nothing is left to click a second time when the toolkit's timer would have run out.
    QTest::qWait(150);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(wraps, 1);
}

TEST_F(ButtonKeysTest, AMnemonicTwoButtonsShareOnlyMovesTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("&Print"));
    auto* second = new QPushButton(QStringLiteral("&Paste"));
    layout->addWidget(first);
    layout->addWidget(second);
    int clicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++clicks; });
    Activate(window);

    QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(first->hasFocus() || second->hasFocus());
}

TEST_F(ButtonKeysTest, AMessageBoxButtonsLetterWithOrWithoutAltAnswersAtOnce) {
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::AltModifier}) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ready?"), QStringLiteral("Go on?"));
        QAbstractButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        int finished = 0;
        QObject::connect(&box, &QDialog::finished, [&] { ++finished; });
        Activate(box);

        QTest::keyClick(&box, Qt::Key_Y, modifier);
        EXPECT_EQ(finished, 1) << "modifier " << modifier;
        EXPECT_EQ(box.clickedButton(), yes);
    }
}

}  // namespace
