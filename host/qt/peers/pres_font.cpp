// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/pres_font.h"

#include <QString>
#include <QStringList>

namespace {

// The kind of a family, so that a desktop without it takes one of the same
// kind (fontconfig substitutes by family first, then by this hint).
QFont::StyleHint KindOf(const QString& family) {
    // Lower-cased once, so the matches below ignore case.
    const QString f = family.toLower();
    if (f.contains(QLatin1String("courier")) || f.contains(QLatin1String("mono"))) return QFont::TypeWriter;
    if (f.contains(QLatin1String("times")) || f.contains(QLatin1String("roman")) ||
        f.contains(QLatin1String("tms rmn")) || f.contains(QLatin1String("serif")))
        return QFont::Serif;
    if (f.contains(QLatin1String("helv")) || f.contains(QLatin1String("arial")) || f.contains(QLatin1String("sans")))
        return QFont::SansSerif;
    return QFont::AnyStyle;
}

}  // namespace

QFont FontFromName(const std::string& name, const QFont& base) {
    const QString text = QString::fromUtf8(name.c_str());
    // The first dot ends the size, so a face name may itself contain dots.
    const qsizetype dot = text.indexOf(u'.');
    // No dot gives -1 and a leading dot gives 0; neither leaves a size to read.
    if (dot <= 0) return base;
    bool ok = false;
    const int points = text.left(dot).toInt(&ok);
    if (!ok || points <= 0) return base;

    QStringList words = text.mid(dot + 1).split(u' ', Qt::SkipEmptyParts);
    bool bold = false;
    bool italic = false;
    // Style words come off the end only, in either order: "24.Times New Roman Bold" loses "Bold"
    // and leaves three words for the family. The first other word stops the loop.
    while (!words.isEmpty()) {
        const QString last = words.last().toLower();
        if (last == QLatin1String("bold"))
            bold = true;
        else if (last == QLatin1String("italic"))
            italic = true;
        else
            break;
        words.removeLast();
    }
    // A name such as "10.Bold" has no family left.
    if (words.isEmpty()) return base;

    QFont font(base);
    const QString family = words.join(u' ');
    font.setFamilies({family});
    font.setStyleHint(KindOf(family));
    font.setPointSize(points);
    // Set both ways, as is italic, so that a bold base does not make a plain name bold.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    return font;
}
