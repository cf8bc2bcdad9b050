// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the native peer of one window from what the layer says of it.
#pragma once

#include <memory>

#include "host/qt/input_sink.h"
#include "pm/host.h"

// Null for a window that has nothing to show (no parent widget to live in).
std::unique_ptr<pm::WindowPeer> CreateWidgetPeer(const pm::PeerSpec& peerSpec, pm::WindowPeer* parent,
                                                 InputSink& input);
