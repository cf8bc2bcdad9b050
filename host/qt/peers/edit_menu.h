// SPDX-License-Identifier: GPL-3.0-or-later
// What the two edits share: their clipboard keys and their context menu. Both
// leave the system clipboard to the layer; the toolkit's own clipboard would
// block while an owner is silent, and while our own server owns it.
#pragma once

class QKeyEvent;
class QPoint;
class QWidget;

enum class EditAction { None, Cut, Copy, Paste, Delete, SelectAll };

// The clipboard action a key asks for (Ctrl+C, Shift+Insert, ...), or None.
EditAction ClipboardKeyAction(const QKeyEvent& key);

struct EditState {
    bool writable;
    bool hasSelection;
    bool hasText;
};

// Runs the context menu at the global position; returns what was chosen.
EditAction RunEditMenu(QWidget* edit, const QPoint& at, const EditState& state);
