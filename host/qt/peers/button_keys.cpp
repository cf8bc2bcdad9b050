// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/button_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcutEvent>

namespace {

// The button's own mnemonic, not a key two buttons share (the toolkit then
// moves the focus between them instead).
bool PressesButton(const QAbstractButton& button, const QShortcutEvent& shortcut) {
    // A button without a mnemonic has an empty sequence, which is ruled out before the keys are
    // compared.
    return !shortcut.isAmbiguous() && !button.shortcut().isEmpty() && shortcut.key() == button.shortcut();
}

// A message box takes a button's letter without Alt.
QAbstractButton* ButtonOfLetter(const QMessageBox& box, const QKeyEvent& key) {
    // Shift is let through, so "y" and "Y" both count.
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return nullptr;
    const QList<QAbstractButton*> buttons = box.buttons();
    for (QAbstractButton* button : buttons) {
        const QKeySequence mnemonic = button->shortcut();
        // The mnemonic is stored as Alt and the letter; key() drops the modifier, so Alt+Y matches
        // a plain Y. A disabled or hidden button is passed over and the search goes on.
        if (!mnemonic.isEmpty() && mnemonic[0].key() == key.key() && button->isEnabled() && button->isVisible())
            return button;
    }
    return nullptr;
}

}  // namespace

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
        if (auto* button = qobject_cast<QAbstractButton*>(watched);
            button && PressesButton(*button, *static_cast<QShortcutEvent*>(event))) {
            // The slots run inside click() and may destroy the button, so it is not used
            // afterwards. Returning true keeps the event from the toolkit, which would click a
            // second time.
            button->click();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // The focused widget gets the key first; it is handled here when it reaches the message
        // box itself.
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            if (QAbstractButton* button = ButtonOfLetter(*box, *static_cast<QKeyEvent*>(event))) {
                button->click();
                return true;
            }
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
