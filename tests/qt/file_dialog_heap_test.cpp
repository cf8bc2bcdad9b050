// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's file dialog, opened and closed again and again under the
// application's style, leaves nothing behind: it asks the style for its
// pictures anew at every opening, and new icons each time would leave their
// keys in the pixmap cache for good, as would the list header's blank picture
// made anew at every paint.
#include <QApplication>
#include <QFileDialog>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>
#include <malloc.h>

#include <optional>
#include <string>

#include "host/qt/dialogs/native_dialogs.h"
#include "host/qt/peers/heap_trim.h"
#include "host/qt/peers/readable_marks_style.h"

namespace {

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

QFileDialog* OpenFileDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QFileDialog*>(w); found && found->isVisible()) return found;
    return nullptr;
}

void OpenAndCancelTheFileDialog(const std::string& folder) {
    pm::FileDialogSpec asked;
    asked.title = "File Save";
    asked.folder = folder;
    asked.saveAs = true;
    auto part = ShowFileDialog(asked, [](std::optional<std::string>) {});
    QFileDialog* dialog = OpenFileDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->repaint();
    dialog->reject();
    part.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TrimHeapSoon();
    QCoreApplication::processEvents();
}

TEST(FileDialogHeap, OpenedAgainAndAgainKeepsTheHeapFlat) {
    const QString previousStyle = QApplication::style()->name();
    QApplication::setStyle(new ReadableMarksStyle);
    const std::string folder = QDir::tempPath().toStdString();
    for (int i = 0; i < 20; ++i) OpenAndCancelTheFileDialog(folder);
    const std::size_t settled = HeapInUse();
    constexpr int kOpenings = 200;
    for (int i = 0; i < kOpenings; ++i) OpenAndCancelTheFileDialog(folder);
    const std::size_t after = HeapInUse();
    QApplication::setStyle(QStyleFactory::create(previousStyle));
    // New pictures at every opening kept some 3 kB each; the header's alone 1 kB.
    EXPECT_LT(after, settled + 500 * kOpenings) << "grew by " << (after - settled) << " bytes";
}

}  // namespace
