// SPDX-License-Identifier: GPL-3.0-or-later
// The application's style with check boxes whose edge always shows. Under a
// dark desktop theme the toolkit's own style draws an unchecked box in a shade
// next to its ground (a menu's switches that are off all but vanish); this
// one draws the edge halfway between the ground and the text, as readable as
// the theme allows in light and dark alike.
//
// It also hands out one icon per standard picture. The toolkit's file dialog
// asks for its buttons' and files' pictures anew at every opening, and each
// new icon leaves its own keys in the pixmap cache for good (Qt 6.4 keeps
// every key it was given); the same icon again is found in the cache instead.
#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <map>
#include <utility>

class ReadableMarksStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void polish(QApplication* application) override;
    using QProxyStyle::polish;

private:
    // By picture and layout direction: a right-to-left back arrow points the other way.
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> standardIcons_;
};
