// SPDX-License-Identifier: GPL-3.0-or-later
// Menu and button texts: the layer marks a mnemonic with '~', Qt with '&'.
#pragma once

#include <QString>

#include <string>

// "~Options" -> "&Options"; a literal '&' stays one ("A & B" -> "A && B").
QString MnemonicText(const std::string& text);
