// SPDX-License-Identifier: GPL-3.0-or-later
#include "pm/mle_text.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// The mask keeps the top two bits, which are 10 in a continuation byte: 0xA9 gives 0x80, the lead
// byte 0xC3 gives 0xC0.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte starts; 1 for ASCII and for bytes that
// start no sequence, so broken text still moves forward.
std::size_t SequenceLength(char lead) {
    // char may be signed, and 0xC3 would then compare as a negative number.
    const auto c = static_cast<unsigned char>(lead);
    if (c >= 0xF0 && c < 0xF8) return 4;
    // Bytes from 0xF8 up fail the first test and end here with 1.
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

// A range whose end lies before its start becomes empty at from, so the call turns into a plain
// insertion.
void StringTextStore::replace(std::size_t from, std::size_t to, std::string_view utf8) {
    // from is clamped first because std::clamp needs its lower bound to be no greater than its
    // upper one.
    from = std::min(from, text_.size());
    to = std::clamp(to, from, text_.size());
    text_.replace(from, to - from, utf8);
    anchor_ = cursor_ = from + utf8.size();
}

// Clamps to the text but does not look at UTF-8; MleText::select aligns the points before they get
// here.
void StringTextStore::select(std::size_t anchor, std::size_t cursor) {
    anchor_ = std::min(anchor, text_.size());
    cursor_ = std::min(cursor, text_.size());
}

// In the bytes 61 C3 A9, pos 2 falls on A9; lead steps back to 1, its two-byte sequence reaches
// past 2, and the result is 1.
std::size_t Utf8Boundary(std::string_view text, std::size_t pos) {
    pos = std::min(pos, text.size());
    if (pos == text.size()) return pos;
    // A sequence is at most four bytes long, so its lead byte is at most three
    // bytes back; where there is none, the text is broken and pos stays.
    std::size_t lead = pos;
    while (lead > 0 && pos - lead < 3 && IsContinuation(text[lead])) --lead;
    if (IsContinuation(text[lead])) return pos;
    // A sequence that ends at or before pos does not contain it. In 41 80, pos 1 finds lead 0 of
    // length 1, so the stray byte keeps its own position.
    return lead + SequenceLength(text[lead]) > pos ? lead : pos;
}

// "a\r\nb\rc" becomes "a\nb\nc". The output cannot grow beyond the input, so one reserve is
// enough.
std::string ImportText(std::string_view incoming) {
    std::string out;
    out.reserve(incoming.size());
    for (std::size_t i = 0; i < incoming.size(); ++i) {
        if (incoming[i] != '\r') {
            out += incoming[i];
            continue;
        }
        out += '\n';
        if (i + 1 < incoming.size() && incoming[i + 1] == '\n') ++i;
    }
    return out;
}

// Line breaks plus one: an empty text has one line, "a\n" has two.
std::size_t MleText::lineCount() const {
    const std::string& text = store_.text();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Each of the lineCount() - 1 breaks gains a byte: "a\nb" has length 3 and two lines, which makes
// 4.
std::size_t MleText::exportSize() const {
    return lineCount() + length() - 1;
}

std::size_t MleText::selectionStart() const {
    return std::min(store_.anchor(), store_.cursor());
}

std::size_t MleText::selectionEnd() const {
    return std::max(store_.anchor(), store_.cursor());
}

std::string MleText::selectedText() const {
    const std::size_t from = selectionStart();
    return store_.text().substr(from, selectionEnd() - from);
}

void MleText::select(std::size_t anchor, std::size_t cursor) {
    const std::string& text = store_.text();
    store_.select(Utf8Boundary(text, anchor), Utf8Boundary(text, cursor));
}

// With limit 10 and 3 of 8 bytes selected, kept is 5 and room is 5, since the selection's bytes
// are given back first.
std::size_t MleText::insert(std::string_view incoming) {
    const std::string& text = store_.text();
    const std::size_t from = Utf8Boundary(text, selectionStart());
    const std::size_t to = Utf8Boundary(text, selectionEnd());
    const std::size_t kept = text.size() - (to - from);
    // A limit lowered later can lie below kept, where the plain subtraction would wrap to a huge
    // room.
    const std::size_t room = kept < limit_ ? limit_ - kept : 0;

    // Only the start that can fit is imported: a line break of the incoming
    // text may take two bytes (CR LF), of the edit's one.
    std::string imported = ImportText(incoming.substr(0, room > incoming.size() / 2 ? incoming.size() : 2 * room + 1));
    // With room 5, 20 incoming bytes are first cut to 11, which import to at least 6. That extra
    // byte lets Utf8Boundary see what stands at the cut; at exactly 5 bytes a split sequence would
    // pass for whole.
    imported.resize(Utf8Boundary(imported, room));
    // Leaves before the store is touched, so the selection survives. An empty incoming text goes
    // on and deletes the selection.
    if (imported.empty() && !incoming.empty()) return 0;
    store_.replace(from, to, imported);
    return imported.size();
}

std::size_t MleText::clearSelection() {
    const std::size_t from = selectionStart();
    const std::size_t to = selectionEnd();
    if (from != to) store_.replace(from, to, {});
    return to - from;
}

void MleText::replaceAll(std::string_view incoming) {
    std::string imported =
        ImportText(incoming.substr(0, limit_ > incoming.size() / 2 ? incoming.size() : 2 * limit_ + 1));
    imported.resize(Utf8Boundary(imported, limit_));
    store_.replace(0, store_.size(), imported);
    // The store's replace leaves the cursor behind the new text, so the reset has to follow it.
    store_.select(0, 0);
}

// "a\nb" with capacity 2 writes just "a", since the break needs two bytes and one is left; start
// becomes 1 and the next call resumes at the break.
std::size_t MleText::exportTo(std::size_t& start, char* buffer, std::size_t capacity) const {
    const std::string& text = store_.text();
    std::size_t from = Utf8Boundary(text, start);
    std::size_t written = 0;
    while (from < text.size()) {
        if (text[from] == '\n') {
            // written does not exceed capacity, so subtracting cannot wrap, whereas a sum might.
            if (capacity - written < 2) break;
            buffer[written++] = '\r';
            buffer[written++] = '\n';
            ++from;
            continue;
        }
        // A sequence broken off at the end of the text is shorter than its lead byte says; without
        // the minimum the copy would read past the text.
        const std::size_t bytes = std::min(SequenceLength(text[from]), text.size() - from);
        if (capacity - written < bytes) break;
        std::memcpy(buffer + written, text.data() + from, bytes);
        written += bytes;
        from += bytes;
    }
    // Set even when nothing was written, so a start inside a sequence comes back aligned.
    start = from;
    return written;
}

}  // namespace pm
