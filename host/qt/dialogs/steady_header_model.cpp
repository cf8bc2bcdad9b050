// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/dialogs/steady_header_model.h"

#include <QIcon>
#include <QPixmap>

#include <map>
#include <utility>

QVariant SteadyHeaderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    QVariant answer = QIdentityProxyModel::headerData(section, orientation, role);
    if (role != Qt::DecorationRole || !answer.isValid()) return answer;
    // Shared by every dialog of the run: the model's pictures are the same for all.
    static std::map<std::pair<int, Qt::Orientation>, QIcon> pictures;
    const auto key = std::make_pair(section, orientation);
    if (const auto found = pictures.find(key); found != pictures.end()) return found->second;
    QIcon picture = qvariant_cast<QIcon>(answer);
    if (picture.isNull()) picture = QIcon(qvariant_cast<QPixmap>(answer));
    if (picture.isNull()) return answer;
    pictures.emplace(key, picture);
    return picture;
}
