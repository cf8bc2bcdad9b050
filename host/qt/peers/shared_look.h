// SPDX-License-Identifier: GPL-3.0-or-later
// One palette object per set of colours, one icon per picture, for the
// controls of windows that come and go. The style keeps what it draws of a
// control (a button's bevel, an icon scaled) in the toolkit's pixmap cache
// under the identity of the control's palette or icon, and that cache keeps
// every key it was given for good, also of what it has dropped. A dialog
// opened again with new palettes and icons would leave new keys behind at
// every opening; with these its drawings are found again instead.
#pragma once

#include <QIcon>
#include <QPalette>
#include <QStyleOptionButton>

#include <cstdint>
#include <span>

// The palette known by these colours (palette's own current colour group).
QPalette SharedPalette(const QPalette& palette);
// The icon of these PNG bytes; a null icon for bytes that are no PNG.
QIcon SharedIcon(std::span<const std::uint8_t> png);

// A push button or a check box drawn with the shared palette of its colours.
template <class Button>
class SharedLookButton final : public Button {
public:
    using Button::Button;

protected:
    void initStyleOption(QStyleOptionButton* option) const override {
        Button::initStyleOption(option);
        option->palette = SharedPalette(option->palette);
    }
};
