// SPDX-License-Identifier: GPL-3.0-or-later
// Each control shows the layer's colours in the palette roles its widget paints
// with, fills its background only where the widget paints no panel of its own,
// and takes the layer's font; what the layer leaves unset stays the widget's.
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "host/qt/peers/frame_peer.h"
#include "host/qt/peers/peer_factory.h"
#include "recording_sink.h"

namespace {

// Creates each kind of control through the peer factory and reads the resulting palette,
// background filling and font from its widget. Two tests run over the same table of cases: one
// gives the control colours and a font, the other leaves them unset and compares the widget with
// its parent. A case names the palette roles to look at, so a new control needs only another row
// in the table.
constexpr HWND kDialog = 0x500;
constexpr HWND kControl = 0x501;

struct Case {
    const char* name;
    pm::PeerKind kind;
    ULONG style;
    QPalette::ColorRole foreground;
    QPalette::ColorRole background;
    // Holds only when the layer gives a background; without one, no control fills.
    bool fillsBackground;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Case. Failures
// then show the case's name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class PresentationTest : public ::testing::TestWithParam<Case> {
protected:
    RecordingSink sink;
    // The dialog is the parent of the created control. Tests keep the control in a local, so it
    // goes first, then the dialog, then the sink.
    FramePeer dialog{DialogPeerSpec(), nullptr, nullptr, sink};

    static pm::PeerSpec DialogPeerSpec() {
        pm::PeerSpec peerSpec;
        peerSpec.hwnd = kDialog;
        peerSpec.kind = pm::PeerKind::Frame;
        peerSpec.windowClass = WC_FRAME;
        peerSpec.topLevel = true;
        return peerSpec;
    }

    // The control of this case's class and style, with the given colours and font.
    std::unique_ptr<pm::WindowPeer> create(LONG foreground, LONG background, const std::string& font) {
        pm::PeerSpec peerSpec;
        peerSpec.hwnd = kControl;
        // The kind alone says which control is wanted; windowClass is not set here.
        peerSpec.kind = GetParam().kind;
        peerSpec.style = WS_VISIBLE | GetParam().style;
        peerSpec.text = "Text";
        peerSpec.foreground = foreground;
        peerSpec.background = background;
        peerSpec.font = font;
        return CreateWidgetPeer(peerSpec, &dialog, sink);
    }

    static QWidget& WidgetOf(const std::unique_ptr<pm::WindowPeer>& peer) {
        // A cast to a reference throws if the peer is of another type. The pointer itself must not
        // be null, which the tests assert before calling this.
        return *dynamic_cast<QtPeer&>(*peer).widget();
    }
};

TEST_P(PresentationTest, ColoursGoToTheRolesTheWidgetPaintsWith) {
    // All six bytes differ, so swapped channels or swapped colours would be noticed. The number
    // before the dot in the font is its point size.
    const auto peer = create(0x123456, 0xABCDEF, "14.Courier");
    ASSERT_NE(peer, nullptr);
    const QWidget& widget = WidgetOf(peer);
    EXPECT_EQ(widget.palette().color(GetParam().foreground), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(widget.palette().color(GetParam().background), QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(widget.autoFillBackground(), GetParam().fillsBackground);
    EXPECT_EQ(widget.font().pointSize(), 14);
}

TEST_P(PresentationTest, WhatTheLayerLeavesUnsetStaysTheWidgetsOwn) {
    // -1 stands for no colour, which keeps it distinct from black, 0; an empty string means no
    // font.
    const auto peer = create(-1, -1, "");
    ASSERT_NE(peer, nullptr);
    const QWidget& widget = WidgetOf(peer);
    // An untouched child takes its palette from its parent, so the parent's colours are the ones
    // to expect.
    const QPalette standard = widget.parentWidget()->palette();
    EXPECT_EQ(widget.palette().color(GetParam().foreground), standard.color(GetParam().foreground));
    EXPECT_EQ(widget.palette().color(GetParam().background), standard.color(GetParam().background));
    // False for the static text and the check box too, since there is no colour to fill with.
    EXPECT_FALSE(widget.autoFillBackground());
    EXPECT_EQ(widget.font(), widget.parentWidget()->font());
}

// Five cases and two tests make ten runs. The last argument puts the case's name in the test's
// name, so names must be unique and free of spaces. The first two rows both fill their background
// but paint it with different roles, Window and Button.
INSTANTIATE_TEST_SUITE_P(
    Controls, PresentationTest,
    ::testing::Values(
        Case{"StaticText", pm::PeerKind::StaticText, SS_TEXT, QPalette::WindowText, QPalette::Window, true},
        Case{"CheckBox", pm::PeerKind::CheckBox, BS_AUTOCHECKBOX, QPalette::WindowText, QPalette::Button, true},
        Case{"PushButton", pm::PeerKind::PushButton, BS_PUSHBUTTON, QPalette::ButtonText, QPalette::Button, false},
        Case{"EntryField", pm::PeerKind::EntryField, ES_MARGIN, QPalette::Text, QPalette::Base, false},
        Case{"MultiLineEdit", pm::PeerKind::MultiLineEdit, MLS_BORDER, QPalette::Text, QPalette::Base, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
