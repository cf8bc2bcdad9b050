// SPDX-License-Identifier: GPL-3.0-or-later
// A dialog that has gone leaves nothing behind, however often it opens: its
// buttons' drawings are found again under the same keys in the style's cache,
// and what it freed goes back.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "host/qt/peers/check_box_peer.h"
#include "host/qt/peers/frame_peer.h"
#include "host/qt/peers/heap_trim.h"
#include "host/qt/peers/push_button_peer.h"
#include "recording_sink.h"

namespace {

constexpr LONG kLightGrey = 0xCCCCCC;

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

pm::Image ImageOf(const std::vector<unsigned char>& png) {
    pm::Image image;
    image.png = png;
    return image;
}

std::vector<unsigned char> Picture() {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {png.begin(), png.end()};
}

pm::PeerSpec PeerOf(HWND hwnd, pm::PeerKind kind, const char* windowClass, ULONG style, const char* text) {
    pm::PeerSpec peer;
    peer.hwnd = hwnd;
    peer.kind = kind;
    peer.windowClass = windowClass;
    peer.style = style;
    peer.text = text;
    peer.background = kLightGrey;
    return peer;
}

// Like the program's dialogs: a frame with its icon, coloured push buttons,
// one showing a picture, and a check box; shown, painted, destroyed.
void OpenAndCloseADialog(RecordingSink& sink, const std::vector<unsigned char>& png) {
    pm::PeerSpec frameSpec = PeerOf(0x100, pm::PeerKind::Frame, WC_FRAME, 0, "Dialog");
    frameSpec.topLevel = true;
    frameSpec.border = pm::FrameBorder::Dialog;
    frameSpec.frameFlags = FCF_TITLEBAR | FCF_DLGBORDER;
    auto frame = std::make_unique<FramePeer>(frameSpec, nullptr, nullptr, sink);
    frame->setIcon(ImageOf(png));
    frame->place(100, 100, 300, 200, 768);
    QWidget* parent = frame->widget();
    std::vector<std::unique_ptr<QtPeer>> controls;
    controls.push_back(std::make_unique<PushButtonPeer>(
        PeerOf(0x101, pm::PeerKind::PushButton, WC_BUTTON, BS_PUSHBUTTON, "~OK"), parent, sink));
    controls.push_back(std::make_unique<PushButtonPeer>(
        PeerOf(0x102, pm::PeerKind::PushButton, WC_BUTTON, BS_PUSHBUTTON, "~Cancel"), parent, sink));
    pm::PeerSpec pictureSpec = PeerOf(0x103, pm::PeerKind::PushButton, WC_BUTTON, BS_PUSHBUTTON | BS_BITMAP, "#1");
    pictureSpec.bitmap = ImageOf(png);
    controls.push_back(std::make_unique<PushButtonPeer>(pictureSpec, parent, sink));
    controls.push_back(std::make_unique<CheckBoxPeer>(
        PeerOf(0x104, pm::PeerKind::CheckBox, WC_BUTTON, BS_AUTOCHECKBOX, "~Check"), parent, sink));
    LONG x = 10;
    for (const auto& control : controls) {
        control->place(x, 10, 60, 30, 200);
        x += 70;
    }
    frame->setVisible(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(parent));
    parent->repaint();
    controls.clear();
    frame.reset();
    TrimHeapSoon();
    QApplication::processEvents();
}

TEST(HeapTrim, ADialogOpenedAgainAndAgainKeepsTheHeapFlat) {
    RecordingSink sink;
    const std::vector<unsigned char> png = Picture();
    for (int i = 0; i < 50; ++i) OpenAndCloseADialog(sink, png);
    const std::size_t settled = HeapInUse();
    for (int i = 0; i < 1000; ++i) OpenAndCloseADialog(sink, png);
    const std::size_t after = HeapInUse();
    // New palettes and icons each time would leave some 700 bytes an opening.
    EXPECT_LT(after, settled + 100 * 1000) << "grew by " << (after - settled) << " bytes";
}

}  // namespace
