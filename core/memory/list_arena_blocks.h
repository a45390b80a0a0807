// Reading and writing the block headers of the current list arena (layout in
// core/memory/list_arena.h). Shared by the block allocator and the list operations.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"

namespace trellion::list_arena_blocks {

using Slot = std::uintptr_t;
static_assert(sizeof(Slot) == 8, "the arena's offsets assume 8-byte slots");

inline constexpr std::uint32_t kSlotBytes = sizeof(Slot);
inline constexpr std::uint32_t kFirstBlockOffset = kSlotBytes;

// The current arena: one module-wide pointer, written back by its owner.
inline ListArena* currentArena = nullptr;

inline Slot* currentSlots() {
    return reinterpret_cast<Slot*>(currentArena);
}

inline Slot& slotAt(std::uint32_t offset) {
    return currentSlots()[offset / kSlotBytes];
}
inline std::uint32_t lowWord(Slot slot) {
    return static_cast<std::uint32_t>(slot);
}
inline std::uint32_t highWord(Slot slot) {
    return static_cast<std::uint32_t>(slot >> 32);
}
inline Slot joinWords(std::uint32_t low, std::uint32_t high) {
    return static_cast<Slot>(low) | (static_cast<Slot>(high) << 32);
}

// The arena header.
inline std::uint32_t firstFree() {
    return lowWord(slotAt(0));
}
inline std::uint32_t arenaBytes() {
    return highWord(slotAt(0));
}
inline void setFirstFree(std::uint32_t offset) {
    slotAt(0) = joinWords(offset, arenaBytes());
}

// A list block.
inline int blockCapacity(std::uint32_t offset) {
    return slotAt(offset) & 0xFFFF;
}
inline int blockCount(std::uint32_t offset) {
    return (slotAt(offset) >> 16) & 0xFFFF;
}
inline void setListHeader(std::uint32_t offset, int capacity, int count) {
    slotAt(offset) =
        static_cast<Slot>(capacity & 0xFFFF) | (static_cast<Slot>(count & 0xFFFF) << 16);
}
inline ListItem* blockItems(std::uint32_t offset) {
    return &slotAt(offset + kSlotBytes);
}

// A free block.
inline std::uint32_t nextFree(std::uint32_t offset) {
    return lowWord(slotAt(offset));
}
inline void setNextFree(std::uint32_t offset, std::uint32_t next) {
    slotAt(offset) = next;
}
inline std::uint32_t freeSlotCount(std::uint32_t offset) {
    return lowWord(slotAt(offset + kSlotBytes));
}
inline void setFreeSlotCount(std::uint32_t offset, std::uint32_t count) {
    slotAt(offset + kSlotBytes) = count;
}

// Where a block of `slots` slots after its header ends.
inline std::uint32_t blockEnd(std::uint32_t offset, std::uint32_t slots) {
    return offset + (slots + 1) * kSlotBytes;
}

}  // namespace trellion::list_arena_blocks
