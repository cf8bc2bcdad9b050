// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/edit_menu.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

// Turns clipboard keys and context menu choices into EditAction values and carries none of them
// out, so the calling edit decides what goes to the layer. Keys are matched against the platform's
// standard bindings, of which one action may have several.
EditAction ClipboardKeyAction(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Copy)) return EditAction::Copy;
    if (key.matches(QKeySequence::Cut)) return EditAction::Cut;
    if (key.matches(QKeySequence::Paste)) return EditAction::Paste;
    return EditAction::None;
}

// Blocks in the menu's own event loop until it closes; the state is a snapshot taken before that.
EditAction RunEditMenu(QWidget* edit, const QPoint& at, const EditState& state) {
    QMenu menu(edit);
    const auto add = [&menu](const QString& text, QKeySequence::StandardKey key, bool enabled) {
        QAction* action = menu.addAction(text);
        action->setShortcut(key);
        action->setEnabled(enabled);
        return action;
    };
    // Read-only text with a selection offers Copy and Select All alone.
    QAction* cut = add(QStringLiteral("Cu&t"), QKeySequence::Cut, state.writable && state.hasSelection);
    QAction* copy = add(QStringLiteral("&Copy"), QKeySequence::Copy, state.hasSelection);
    QAction* paste = add(QStringLiteral("&Paste"), QKeySequence::Paste, state.writable);
    QAction* erase = add(QStringLiteral("Delete"), QKeySequence::UnknownKey, state.writable && state.hasSelection);
    menu.addSeparator();
    QAction* all = add(QStringLiteral("Select All"), QKeySequence::SelectAll, state.hasText);

    const QAction* chosen = menu.exec(at);
    // A dismissed menu returns null, which equals no action and falls through to None. The actions
    // die with the menu, so the choice leaves as a value.
    if (chosen == cut) return EditAction::Cut;
    if (chosen == copy) return EditAction::Copy;
    if (chosen == paste) return EditAction::Paste;
    if (chosen == erase) return EditAction::Delete;
    if (chosen == all) return EditAction::SelectAll;
    return EditAction::None;
}
