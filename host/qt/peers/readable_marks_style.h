// The application's style with check boxes whose edge always shows. Under a
// dark desktop theme the toolkit's own style draws an unchecked box in a shade
// next to its ground (a menu's switches that are off all but vanish); this
// one draws the edge halfway between the ground and the text, as readable as
// the theme allows in light and dark alike.
#pragma once

#include <QProxyStyle>

class ReadableMarksStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
