// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/shared_look.h"

#include <QByteArray>
#include <QHash>
#include <QPixmap>

#include <list>

namespace {

// The program's windows use a handful of each; beyond that they are not shared.
constexpr std::size_t kMostKept = 64;

}  // namespace

QPalette SharedPalette(const QPalette& palette) {
    static std::list<QPalette> known;
    for (const QPalette& k : known) {
        if (k == palette) {
            QPalette shared = k;  // the same data, so the same cache key
            shared.setCurrentColorGroup(palette.currentColorGroup());
            return shared;
        }
    }
    if (known.size() < kMostKept) known.push_back(palette);
    return palette;
}

QIcon SharedIcon(std::span<const std::uint8_t> png) {
    static QHash<QByteArray, QIcon> known;
    const QByteArray bytes(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    if (const auto found = known.constFind(bytes); found != known.cend()) return *found;
    QPixmap picture;
    if (!picture.loadFromData(bytes, "PNG")) return {};
    QIcon icon(picture);
    if (static_cast<std::size_t>(known.size()) < kMostKept) known.insert(bytes, icon);
    return icon;
}
