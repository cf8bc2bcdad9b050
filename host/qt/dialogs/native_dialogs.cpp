// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/dialogs/native_dialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <map>

#include "host/qt/dialogs/first_save_folder.h"
#include "host/qt/dialogs/fit_to_screen.h"
#include "host/qt/dialogs/steady_header_model.h"
#include "host/qt/peers/heap_trim.h"
#include "host/qt/peers/mnemonic.h"
#include "host/qt/peers/peer.h"

namespace {

// Owns the native dialog while the layer's loop runs; taking it down early
// (the program ends meanwhile) closes it without an answer.
class DialogPart final : public pm::ModalPart {
public:
    explicit DialogPart(QDialog* dialog) : dialog_(dialog) {}
    // A part destroyed after the dialog has gone does nothing. Otherwise the signals are cut
    // first, so that taking the dialog down can no longer call the answer callback. deleteLater
    // keeps the object alive until control is back in an event loop, so the part may also be
    // destroyed from inside the dialog's own finished signal.
    ~DialogPart() override {
        if (!dialog_) return;
        dialog_->disconnect();
        dialog_->deleteLater();
        dialog_->hide();
        TrimHeapSoon();
    }

private:
    // Turns null when Qt deletes the dialog first, for instance together with its parent window.
    QPointer<QDialog> dialog_;
};

// The dialog's parent is the owner's top-level window, not the owner's widget. Null, for no owner
// or one without a widget, gives a dialog without parent.
QWidget* ParentFor(HWND ownerFrame) {
    QWidget* widget = ownerFrame ? WidgetOf(ownerFrame) : nullptr;
    return widget ? widget->window() : nullptr;
}

QMessageBox::Icon IconFor(pm::MessageIcon icon) {
    switch (icon) {
    case pm::MessageIcon::Question: return QMessageBox::Question;
    case pm::MessageIcon::Warning: return QMessageBox::Warning;
    case pm::MessageIcon::Information: return QMessageBox::Information;
    case pm::MessageIcon::Error: return QMessageBox::Critical;
    case pm::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The role only steers how the platform arranges the buttons. The answer is looked up by button,
// so several ids may share ActionRole and still be told apart.
QMessageBox::ButtonRole RoleFor(ULONG id) {
    switch (id) {
    case MBID_OK: return QMessageBox::AcceptRole;
    case MBID_CANCEL: return QMessageBox::RejectRole;
    case MBID_YES: return QMessageBox::YesRole;
    case MBID_NO: return QMessageBox::NoRole;
    default: return QMessageBox::ActionRole;
    }
}

// Qt's own file dialog, used where the desktop offers none, cuts its list's
// columns at its first size (a type or date ends in an ellipsis): the columns
// take the width their contents need, and the dialog is made wide enough for
// them beside a name of some thirty characters.
void ShowEveryColumn(QFileDialog* dialog) {
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    // Without this child, or with fewer columns than the four samples below describe, the dialog
    // keeps its size.
    if (!list || list->header()->count() < 4) return;
    QHeaderView* header = list->header();
    // With the last section stretching, the date would take spare room that belongs to the name
    // column, the only one set to stretch.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    const QFontMetrics metrics(list->font());
    const QLocale locale;
    // One sample per column: name, size, type, date. 1023 MiB has four digits before the unit
    // changes, and the date has two digits in day, month and hour.
    const QString samples[] = {
        QString(30, QLatin1Char('x')),
        locale.formattedDataSize(qint64{1023} * 1024 * 1024),
        QStringLiteral("OpenDocument spreadsheet"),
        locale.toString(QDateTime(QDate(2026, 12, 25), QTime(23, 59, 59)), QLocale::ShortFormat),
    };
    int wanted = 0;
    for (const QString& sample : samples) wanted += metrics.horizontalAdvance(sample) + 4 * metrics.averageCharWidth();
    // The shortfall of the list is added to the whole dialog: 700 wanted in a viewport of 450
    // makes the dialog 250 wider. A list already wide enough is left alone.
    const int missing = wanted - list->viewport()->width();
    if (missing > 0) dialog->resize(dialog->width() + missing, dialog->height());
}

}  // namespace

// Returns at once with the box on screen; the answer comes later through the finished signal. The
// caller must keep the returned part, since destroying it closes the box unanswered.
std::unique_ptr<pm::ModalPart> ShowMessageBox(const pm::MessageBoxSpec& asked, std::function<void(ULONG)> answered) {
    auto* box = new QMessageBox(IconFor(asked.icon), FromUtf8(asked.title), FromUtf8(asked.text), QMessageBox::NoButton,
                                ParentFor(asked.ownerFrame));
    // Otherwise Qt guesses the format, and text that looks like markup would be rendered instead
    // of shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    // Shared with the finished handler, which runs after this function has returned.
    auto ids = std::make_shared<std::map<QAbstractButton*, ULONG>>();
    for (const pm::MessageButton& button : asked.buttons) {
        QPushButton* b = box->addButton(MnemonicText(button.text), RoleFor(button.id));
        (*ids)[b] = button.id;
        if (button.id == asked.defaultButton) box->setDefaultButton(b);
        if (button.id == asked.escapeButton) box->setEscapeButton(b);
    }
    // The int from finished is ignored, as it is no layer id. When no button of the map was
    // clicked, the answer is the escape id asked for, even if no button carries it.
    QObject::connect(box, &QDialog::finished, box, [box, ids, escape = asked.escapeButton, answered](int) {
        const auto found = ids->find(box->clickedButton());
        answered(found != ids->end() ? found->second : escape);
    });
    box->show();
    box->raise();
    box->activateWindow();
    return std::make_unique<DialogPart>(box);
}

std::unique_ptr<pm::ModalPart> ShowFileDialog(const pm::FileDialogSpec& asked,
                                              std::function<void(std::optional<std::string>)> chosen) {
    auto* dialog = new QFileDialog(ParentFor(asked.ownerFrame), FromUtf8(asked.title),
                                   QFile::decodeName(FileDialogFolder(asked.folder).c_str()));
    dialog->setAcceptMode(asked.saveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type the name of a file that does not exist yet; ExistingFile refuses
    // that.
    dialog->setFileMode(asked.saveAs ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks its own question before replacing a file.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Owned by the dialog through its parent. Set ahead of ShowEveryColumn, which counts and sizes
    // the columns of the list as it then stands.
    dialog->setProxyModel(new SteadyHeaderModel(dialog));
    if (!asked.fileName.empty()) dialog->selectFile(QFile::decodeName(asked.fileName.c_str()));
    ShowEveryColumn(dialog);
    // Comes after the widening for the columns, which knows nothing of the screen's width.
    FitOnScreen(dialog, dialog->parentWidget());
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
        // A cancelled dialog can still report a selection, so the result decides first and the
        // list only guards against being empty.
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty()) {
            chosen(std::nullopt);
            return;
        }
        // Noted before the callback, so a dialog opened from there already starts in the folder it
        // asks for. The path is tidied on its way out: /home/u/docs/../a.ods becomes
        // /home/u/a.ods.
        NoteFileChosen();
        chosen(QFile::encodeName(QDir::cleanPath(files.front())).toStdString());
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return std::make_unique<DialogPart>(dialog);
}
