// SPDX-License-Identifier: GPL-3.0-or-later
// The native message box and file dialog: what they show, and one answer each.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/qt/dialogs/native_dialogs.h"

namespace {

// Opens each dialog through its Show function, then finds the real Qt widget among the visible
// top-level widgets and acts on it as a user would. Answers come through a callback, which is
// checked after pending events have run. The returned part holds the dialog, and resetting it
// takes the dialog down. Deferred deletions are then flushed by hand, because processEvents()
// leaves them alone, so no widget lingers into the next test.
template <typename T>
T* OpenTopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(w); found && found->isVisible()) return found;
    return nullptr;
}

pm::MessageBoxSpec OverwriteQuestion() {
    pm::MessageBoxSpec box;
    box.title = "ATTENTION!";
    box.text = "File already exists! Do you want to overwrite it?";
    box.icon = pm::MessageIcon::Warning;
    box.buttons = {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    // No is both the default and the escape button, so neither Enter nor Esc overwrites a file.
    box.defaultButton = MBID_NO;
    box.escapeButton = MBID_NO;
    return box;
}

TEST(MessageBoxPart, ShowsTitleTextAndButtonsAndAnswersOnce) {
    std::optional<ULONG> answer;
    // The optional tells an answer from none, and the counter would show a second one that the
    // value alone hides.
    int answers = 0;
    auto part = ShowMessageBox(OverwriteQuestion(), [&](ULONG a) {
        answer = a;
        ++answers;
    });
    ASSERT_TRUE(part);
    QMessageBox* box = OpenTopLevel<QMessageBox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "ATTENTION!");
    EXPECT_EQ(box->text(), "File already exists! Do you want to overwrite it?");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    ASSERT_TRUE(box->defaultButton());
    // The layer's "~No" has become Qt's form of the mnemonic.
    EXPECT_EQ(box->defaultButton()->text(), "&No");
    box->defaultButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(answer, MBID_NO);
    EXPECT_EQ(answers, 1);
    part.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MessageBoxPart, TakenDownEarlyItClosesWithoutAnAnswer) {
    bool answered = false;
    auto part = ShowMessageBox(OverwriteQuestion(), [&](ULONG) { answered = true; });
    ASSERT_TRUE(OpenTopLevel<QMessageBox>());
    // No button has been pressed yet, so the callback must stay silent even while the box is being
    // deleted.
    part.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(OpenTopLevel<QMessageBox>());
    EXPECT_FALSE(answered);
}

TEST(FileDialogPart, ASaveDialogInTheFolderWithoutItsOwnOverwriteQuestion) {
    pm::FileDialogSpec asked;
    asked.title = "File Save";
    asked.folder = "/tmp";
    asked.saveAs = true;
    // The outer optional is empty until the callback has run; the inner one is empty if the user
    // cancelled.
    std::optional<std::optional<std::string>> chosen;
    auto part = ShowFileDialog(asked, [&](std::optional<std::string> c) { chosen = c; });
    QFileDialog* dialog = OpenTopLevel<QFileDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "File Save");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // By default Qt's save dialog asks before it accepts an existing file.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->directory().absolutePath(), "/tmp");
    dialog->reject();
    QCoreApplication::processEvents();
    ASSERT_TRUE(chosen);
    // This looks at the inner optional: the callback came, but without a file name.
    EXPECT_FALSE(*chosen);
    part.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
