// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer and bitmap resources. The program file's icon (1) and the icons of
// the three windows (256, 257, 258) share one image.

#include "res/ids.h"
#include "res/tables.h"

// kImage_<name>[] from res/images, written by the build.
#include "res/embedded_images.inc"

static constexpr std::span<const unsigned char> kIcon(kImage_icon);
static constexpr std::span<const unsigned char> kDrag(kImage_drag);
static constexpr std::span<const unsigned char> kPicture(kImage_picture);

extern const pm::PointerResource kPrvnPointers[5] = {
    {IDI_PROGRAM, kIcon, 0, 0}, {IDP_DRAG, kDrag, 16, 16},     {IDD_MAIN, kIcon, 0, 0},
    {IDD_ABOUT, kIcon, 0, 0},   {IDD_AUTOPROMPT, kIcon, 0, 0},
};

extern const pm::BitmapResource kPrvnBitmaps[1] = {
    {IDB_PICTURE, kPicture, "Parvane butterfly"},
};
