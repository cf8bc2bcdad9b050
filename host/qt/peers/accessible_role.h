// SPDX-License-Identifier: GPL-3.0-or-later
// The role a screen reader announces for a plain widget that stands for a
// window, a dialog or a document; Qt would announce it as a filler.
#pragma once

#include <QAccessible>

class QWidget;

// For a widget of class QWidget itself (a subclass without its own meta
// object counts): subclasses Qt describes on their own keep their roles.
void AnnounceWithRole(QWidget& widget, QAccessible::Role role);
