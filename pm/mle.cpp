// SPDX-License-Identifier: GPL-3.0-or-later
// The multi-line edit class (WC_MLE). Its text lives in the peer's TextStore;
// the procedure keeps only the limit, the switches and the export buffer.
#include <algorithm>
#include <memory>

#include "pm/classes.h"
#include "pm/edit_clipboard.h"
#include "pm/edit_text.h"
#include "pm/mle_text.h"
#include "pm/window.h"

namespace pm {

namespace {

// Far above any text a user collects, and small enough that the CR LF export
// of a full edit still fits an insertion point.
constexpr std::size_t kDefaultTextLimit = 64u * 1024u * 1024u;

// MLM_SETSEL's anchor and cursor both -1: the whole text.
constexpr ULONG kWholeText = 0xFFFFFFFFu;

// Owned by Window::data from WM_CREATE on; the limit itself sits in the EditData base.
struct MleData : EditData {
    MleData() : EditData(kDefaultTextLimit) {}
    bool readOnly = false;
    bool wrap = false;
    // Borrowed from the program that sent MLM_SETIMPORTEXPORT. The edit writes into it but does
    // not free it, so it must stay valid for as long as exports may follow.
    char* exportBuffer = nullptr;
    ULONG exportBufferSize = 0;
};

MRESULT FromSize(std::size_t n) {
    return MRFROMLONG(static_cast<ULONG>(n));
}

MRESULT FromBool(bool b) {
    return MRFROMLONG(b ? TRUE : FALSE);
}

// Fills the state from the style bits, hands it to the peer if there is one, and then loads the
// window's initial text.
void Create(Window& w) {
    auto data = std::make_unique<MleData>();
    data->readOnly = (w.style & MLS_READONLY) != 0;
    data->wrap = (w.style & MLS_WORDWRAP) != 0;
    if (w.peer) {
        w.peer->setTextLimit(data->limit);
        w.peer->setReadOnly(data->readOnly);
        w.peer->setWordWrap(data->wrap);
    }
    // The unique_ptr is empty after the move, so the reference has to be taken first; the object
    // itself stays where it is.
    MleData& kept = *data;
    w.data = std::move(data);
    // replaceAll turns CR LF into LF, cuts to the limit and leaves the cursor at the start.
    if (!w.text.empty()) TextOf(w, kept).replaceAll(w.text);
}

// Both pointers carry values in and out, so a caller can export piece by piece. With "a\nb",
// *start 0, *count 100 and a 40-byte buffer, capacity is 40 and four bytes are written; *start
// becomes 3 and *count 96.
std::size_t Export(const MleText& text, const MleData& data, IPT* start, ULONG* count) {
    // The sign is tested before the cast: a negative point would become a huge size_t and pass for
    // the end of the text.
    if (!start || !count || !data.exportBuffer || *start < 0) return 0;
    auto from = static_cast<std::size_t>(*start);
    // Written bytes stay within *count as well as within the buffer, so the subtraction from
    // *count below cannot wrap.
    const std::size_t capacity = std::min<std::size_t>(*count, data.exportBufferSize);
    const std::size_t written = text.exportTo(from, data.exportBuffer, capacity);
    *start = static_cast<IPT>(from);
    *count -= static_cast<ULONG>(written);
    return written;
}

}  // namespace

MRESULT MleWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = FindWindow(hwnd);
    if (!w) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Handled ahead of the data lookup, since Create is what makes the data. In PM a FALSE result
    // lets the creation go on.
    if (msg == WM_CREATE) {
        Create(*w);
        return MRFROMLONG(FALSE);
    }
    // A window whose data is missing or of another type gets the default handling instead of a bad
    // cast.
    auto* data = dynamic_cast<MleData*>(w->data.get());
    if (!data) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Built anew for each message. MleText holds its limit by value, so this object does not see a
    // limit changed below.
    MleText text = TextOf(*w, *data);

    switch (msg) {
    case MLM_SETTEXTLIMIT: {
        // Read as signed so that a negative limit can be refused. Nothing is cut here when the
        // text is already longer; later inserts just find no room.
        const auto limit = static_cast<LONG>(LONGFROMMP(mp1));
        if (limit < 0) return FromBool(false);
        data->limit = static_cast<std::size_t>(limit);
        if (w->peer) w->peer->setTextLimit(data->limit);
        return FromBool(true);
    }
    case MLM_QUERYTEXTLIMIT: return FromSize(data->limit);
    case MLM_SETREADONLY: {
        // The setters for read-only and wrap answer with the former state, so a caller can restore
        // it.
        const bool was = data->readOnly;
        data->readOnly = LONGFROMMP(mp1) != FALSE;
        if (w->peer) w->peer->setReadOnly(data->readOnly);
        return FromBool(was);
    }
    case MLM_QUERYREADONLY: return FromBool(data->readOnly);
    case MLM_SETWRAP: {
        const bool was = data->wrap;
        data->wrap = LONGFROMMP(mp1) != FALSE;
        if (w->peer) w->peer->setWordWrap(data->wrap);
        return FromBool(was);
    }
    case MLM_QUERYWRAP: return FromBool(data->wrap);
    case MLM_QUERYLINECOUNT: return FromSize(text.lineCount());
    case MLM_QUERYTEXTLENGTH: return FromSize(text.length());
    case MLM_SETSEL:
        // Both points -1 select the whole text; otherwise points are unsigned,
        // so -1 and anything else past the end clamp to the end.
        if (LONGFROMMP(mp1) == kWholeText && LONGFROMMP(mp2) == kWholeText)
            text.select(0, text.length());
        else
            text.select(LONGFROMMP(mp1), LONGFROMMP(mp2));
        return FromBool(true);
    case MLM_QUERYSEL:
        // The mode is the low word of mp1. After selecting anchor 5, cursor 2 in a longer ASCII
        // text, the minimum is 2 and the maximum 5, while anchor and cursor keep the direction.
        switch (SHORT1FROMMP(mp1)) {
        case MLFQS_MINSEL: return FromSize(text.selectionStart());
        case MLFQS_MAXSEL: return FromSize(text.selectionEnd());
        case MLFQS_ANCHORSEL: return FromSize(text.anchor());
        case MLFQS_CURSORSEL: return FromSize(text.cursor());
        default: return MRFROMLONG(0);
        }
    // Null inserts nothing; otherwise the text must be zero-terminated, because its length is
    // found by the conversion to string_view.
    case MLM_INSERT: return FromSize(mp1 ? text.insert(static_cast<const char*>(mp1)) : 0);
    case MLM_CLEAR: return FromSize(text.clearSelection());
    case MLM_COPY: return FromSize(RunEditClipboard(hwnd, text, EditClipboard::Copy));
    case MLM_CUT: return FromSize(RunEditClipboard(hwnd, text, EditClipboard::Cut));
    case MLM_PASTE: return FromSize(RunEditClipboard(hwnd, text, EditClipboard::Paste));
    case MLM_SETIMPORTEXPORT:
        // A new buffer replaces the earlier one. Null withdraws it and forces the size to 0, after
        // which MLM_EXPORT answers 0.
        data->exportBuffer = static_cast<char*>(mp1);
        data->exportBufferSize = data->exportBuffer ? LONGFROMMP(mp2) : 0;
        return FromBool(true);
    case MLM_EXPORT: return FromSize(Export(text, *data, static_cast<IPT*>(mp1), static_cast<ULONG*>(mp2)));
    case WM_SETWINDOWPARAMS: return MRFROMLONG(SetEditText(text, static_cast<const WNDPARAMS*>(mp1)));
    case WM_QUERYWINDOWPARAMS: return MRFROMLONG(QueryEditText(text, static_cast<WNDPARAMS*>(mp1)));
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
