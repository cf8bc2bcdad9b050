// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every limit and timeout of the clipboard, in one place.

#include <chrono>
#include <cstddef>

namespace clipboard {

// A text up to this size is kept whole; of a longer one only its start is
// read (never half a character), and the rest is taken from its owner and
// dropped as it comes. Of that start the bridge hands on as much as the
// program takes (its text limit, given to MakeDesktopClipboard).
inline constexpr std::size_t kWholeTextBytes = 4u << 20;

// After a transfer of more than this, memory is given back to the system.
inline constexpr std::size_t kLargeTransferBytes = 1u << 20;

// How long an owner that has not been replaced may stay silent (between two
// pieces of its answer) before its change counts as holding no text: a busy
// program still gets its text captured.
inline constexpr std::chrono::milliseconds kRequestTimeout{10000};
// Once a later change replaced it, an owner gets this much more at most:
// the later changes wait behind it.
inline constexpr std::chrono::milliseconds kReplacedOwnerWait{1000};

// How long start() waits for the text already on the clipboard; the window
// is not shown yet, so it costs nothing visible.
inline constexpr std::chrono::milliseconds kStartWait{1000};

// A program pasting our text that takes no more of it for this long has gone away.
inline constexpr std::chrono::seconds kServeIdleTimeout{5};

// A change that shows up in the other clipboard within this time, with the
// same content, is the same copy mirrored there (XWayland and the compositor
// mirror each other's clipboard), not a copy of its own.
inline constexpr std::chrono::milliseconds kMirrorWait{2000};

// In a Wayland session the program's text is published to XWayland's
// clipboard first; a compositor that mirrors it into its own clipboard (it
// does while an X11 window has the focus) does so within this time, else the
// Wayland watcher sets it there itself. Setting both at once would let each
// mirror replace the other, and XWayland's copy of the compositor's
// clipboard is refused to X11 programs while a native window has the focus.
inline constexpr std::chrono::milliseconds kMirrorPublishWait{200};

// The request windows an X11 watcher keeps for later reads; a burst may need
// more, those are destroyed.
inline constexpr std::size_t kIdleReadWindowsKept = 8;

// Batches of changes that came full this many times in a row (a fifteenth
// of a second of copies in every frame at 60 Hz) are followed by batches
// kLongBatchFactor times as long (twenty a second at 60 Hz), until one comes
// empty: a flood of copies is read by nobody one by one, and the window
// spends less on it the fewer times it draws it.
inline constexpr int kBusyBatchesBeforeLongerBatches = 4;
inline constexpr int kLongBatchFactor = 3;

// A watcher with nothing due still wakes this often (a poll timeout fits an int).
inline constexpr std::chrono::milliseconds kLongestPollWait{60000};

// What a pipe read takes at once.
inline constexpr std::size_t kPipeChunkBytes = 64 * 1024;

}  // namespace clipboard
