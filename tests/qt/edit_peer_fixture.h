// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of both edits share: the edit's peer inside a dialog widget,
// a record of what it reports, and keys pressed in it.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "pm/host.h"
#include "recording_sink.h"

inline pm::PeerSpec EditPeerSpec(HWND hwnd, const char* windowClass, ULONG style) {
    pm::PeerSpec peerSpec;
    peerSpec.hwnd = hwnd;
    peerSpec.windowClass = windowClass;
    peerSpec.style = style;
    return peerSpec;
}

template <typename EditPeer>
class EditPeerTest : public ::testing::Test {
protected:
    explicit EditPeerTest(const pm::PeerSpec& peerSpec) : peer(peerSpec, &dialog, sink) {}

    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(peer.widget(), &down);
    }

    std::string text() { return peer.textStore()->text(); }

    RecordingSink sink;
    QWidget dialog;
    EditPeer peer;
};
