// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/mnemonic.h"

// One pass over the source, so the '&' written for a '~' is never doubled: "~A & B" gives "&A &&
// B".
QString MnemonicText(const std::string& text) {
    QString out;
    for (const QChar c : QString::fromUtf8(text.c_str())) {
        if (c == u'&')
            out += QStringLiteral("&&");
        else if (c == u'~')
            out += u'&';
        else
            out += c;
    }
    return out;
}
