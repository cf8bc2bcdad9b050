// SPDX-License-Identifier: GPL-3.0-or-later
// A font named as the layer names it, "points.Face Name" (for example
// "24.Times New Roman Bold"), as the closest font this desktop has.
#pragma once

#include <QFont>

#include <string>

// base is returned unchanged when the name says nothing usable.
QFont FontFromName(const std::string& name, const QFont& base);
