// SPDX-License-Identifier: GPL-3.0-or-later
// Keys that press a button act at once: a mnemonic (Alt and the letter, or in
// a message box the letter alone) clicks the button when the key comes. The
// toolkit would play an animated click first and act only when it ends, 100 ms
// later, a wait the user sits through at every such key while Return, Esc and
// the mouse act at once. Installed on the application, it covers every button:
// the dialogs' push buttons and check boxes, message boxes, the file dialog.
#pragma once

#include <QObject>

class ButtonKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
