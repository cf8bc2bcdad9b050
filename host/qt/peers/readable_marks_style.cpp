// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/qt/peers/readable_marks_style.h"

#include <QApplication>
#include <QColor>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace {

QColor Halfway(const QColor& a, const QColor& b) {
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

}  // namespace

void ReadableMarksStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox || !option || !painter) return;
    // A pull-down paints on a tint of Base with Text, a dialog on Window with WindowText.
    const bool inMenu = qobject_cast<const QMenu*>(widget) != nullptr;
    const QPalette& palette = option->palette;
    const QColor ground = inMenu ? palette.color(QPalette::Base) : palette.color(QPalette::Window);
    const QColor ink = inMenu ? palette.color(QPalette::Text) : palette.color(QPalette::WindowText);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Halfway(ground, ink));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

QIcon ReadableMarksStyle::standardIcon(StandardPixmap picture, const QStyleOption* option,
                                       const QWidget* widget) const {
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const auto key = std::make_pair(picture, direction);
    const auto found = standardIcons_.find(key);
    if (found != standardIcons_.end()) return found->second;
    QIcon icon = QProxyStyle::standardIcon(picture, option, widget);
    standardIcons_.emplace(key, icon);
    return icon;
}

// Polished when it becomes the application's style: pictures kept from before may no
// longer fit. (Icons of the desktop's icon theme follow a change of theme themselves.)
void ReadableMarksStyle::polish(QApplication* application) {
    standardIcons_.clear();
    QProxyStyle::polish(application);
}
