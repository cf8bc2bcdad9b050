// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's list, seen through a model that gives its header the same
// picture at every paint. The file system model answers the name column's
// header with a new blank image each time it is asked, which the header asks
// at every paint; drawn as a new icon each time, each left its keys in the
// toolkit's pixmap cache for good (Qt 6.4 keeps every key it was given).
#pragma once

#include <QIdentityProxyModel>

class SteadyHeaderModel final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};
