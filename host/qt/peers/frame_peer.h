// SPDX-License-Identifier: GPL-3.0-or-later
// A frame window (WC_FRAME). Top-level: a window whose decorations follow the
// frame creation flags, drawn by the window manager; its widget geometry (the
// client area of the manager's frame) is the layer's frame rectangle. Inside
// another frame (a dialog as a client): a plain child widget.
//
// The user's moves, resizes, state changes and close requests go to the layer,
// but never the echo of what the layer itself just asked for.
#pragma once

#include <QRect>

#include <string>

#include "host/qt/peers/peer.h"

class FramePeer final : public QtPeer {
public:
    // owner: the window this one stays above (a dialog's owner), or null.
    FramePeer(const pm::PeerSpec& peerSpec, QWidget* parent, QWidget* owner, InputSink& input);
    // A window that goes (a dialog closed) gives its memory back (heap_trim.h).
    ~FramePeer() override;

    void place(LONG x, LONG y, LONG cx, LONG cy, LONG parentHeight) override;
    void setVisible(bool visible) override;
    void setText(const std::string& text) override;
    void setWindowState(ULONG state) override;
    void activate() override;
    void setIcon(const pm::Image& icon) override;

    // The widget's side.
    void nativeGeometryChanged();
    void nativeStateChanged();
    void closeRequested();

private:
    bool topLevel_;
    bool resizable_;
    QPointer<QWidget> owner_;
    // What the layer believes, in Qt's pixels: its last placement or our last report.
    QRect known_;
    ULONG knownState_ = 0;
    LONG parentHeight_;
    bool placing_ = false;
};
