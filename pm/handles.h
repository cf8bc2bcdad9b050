// SPDX-License-Identifier: GPL-3.0-or-later
// Handles for the layer's objects. A handle carries the object's kind, its
// slot and the slot's generation, so a handle kept after its object is gone
// never reaches the slot's next occupant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "pm/pm.h"

namespace pm {

// Distinct kinds never share handle values; all stay within 32 bits because
// the program keeps handles in 32-bit fields and message parameters.
enum class HandleKind : std::uint32_t {
    Window = 1,
    Pointer = 2,
    SystemPointer = 3,
    AccelTable = 4,
    Enumeration = 5,
    File = 6,
    String = 7,
    ForeignWindow = 8,
};

constexpr LHANDLE MakeHandle(HandleKind kind, std::uint32_t generation, std::uint32_t slot) {
    return (static_cast<LHANDLE>(kind) << 28) | (static_cast<LHANDLE>(generation & 0xFFF) << 16) | (slot & 0xFFFF);
}

constexpr HandleKind KindOf(LHANDLE handle) {
    return static_cast<HandleKind>((handle >> 28) & 0xF);
}

template <typename T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}

    // Null when all slots are taken.
    LHANDLE add(std::unique_ptr<T> object) {
        std::size_t slot = 0;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else if (slots_.size() < kSlots) {
            slot = slots_.size();
            slots_.emplace_back();
        } else {
            return NULLHANDLE;
        }
        slots_[slot].object = std::move(object);
        return handleOf(slot);
    }

    T* find(LHANDLE handle) const {
        const Slot* s = slotOf(handle);
        return s ? s->object.get() : nullptr;
    }

    std::unique_ptr<T> remove(LHANDLE handle) {
        Slot* s = const_cast<Slot*>(slotOf(handle));
        if (!s) return nullptr;
        std::unique_ptr<T> object = std::move(s->object);
        s->generation = (s->generation % 0xFFF) + 1;
        free_.push_back(static_cast<std::size_t>(handle & 0xFFFF));
        return object;
    }

    // Handles of every live object, in slot order.
    std::vector<LHANDLE> handles() const {
        std::vector<LHANDLE> all;
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object) all.push_back(handleOf(i));
        return all;
    }

private:
    static constexpr std::size_t kSlots = 0x10000;

    struct Slot {
        std::uint32_t generation = 1;
        std::unique_ptr<T> object;
    };

    LHANDLE handleOf(std::size_t slot) const {
        return MakeHandle(kind_, slots_[slot].generation, static_cast<std::uint32_t>(slot));
    }

    const Slot* slotOf(LHANDLE handle) const {
        if (KindOf(handle) != kind_) return nullptr;
        const std::size_t slot = handle & 0xFFFF;
        if (slot >= slots_.size() || !slots_[slot].object) return nullptr;
        if (handleOf(slot) != handle) return nullptr;
        return &slots_[slot];
    }

    HandleKind kind_;
    std::vector<Slot> slots_;
    std::vector<std::size_t> free_;
};

}  // namespace pm
