// An index of the current list arena's free blocks, kept beside the arena so
// that first fit and the search for a freed block's place in the address-
// ordered free list do not walk the whole free list. It answers exactly what
// the walks answer; the free list in the arena stays the truth.
//
// The arena is cut into chunks of 512 bytes. For each chunk the index keeps
// the first free block that starts in it and, in a max tree over the chunks,
// the largest slot count of the free blocks starting in it. A chunk holds at
// most 21 free blocks (each spans at least 3 slots), so walking one chunk's
// blocks is bounded.
#pragma once

#include <cstdint>
#include <vector>

#include "core/memory/list_arena_blocks.h"

namespace trellion::list_arena_blocks {

class FreeBlockIndex {
  public:
    // Reads the current arena's free list; false when memory runs out.
    bool rebuild();
    // The arena's size changed (grown or cut); blocks beyond it are gone.
    // False when memory runs out.
    bool resize(std::uint32_t arenaBytes);

    // Each after the free list's links are final.
    void added(std::uint32_t offset);
    // `next` is the free block that followed it (0 for none).
    void removed(std::uint32_t offset, std::uint32_t next);
    void countChanged(std::uint32_t offset);

    // The last free block that starts below `offset`, 0 when there is none.
    std::uint32_t lastBefore(std::uint32_t offset) const;
    // The first free block in address order whose slot count fits `fits`, a
    // request of at least `least` slots; 0 when there is none.
    template <typename Fits>
    std::uint32_t firstFit(std::uint32_t least, Fits fits) const;

    // The arena size it was last brought up to date with.
    std::uint32_t arenaBytes = 0;

  private:
    static constexpr std::uint32_t kChunkShift = 9;
    static std::uint32_t chunkOf(std::uint32_t offset) { return offset >> kChunkShift; }

    void refresh(std::uint32_t chunk);
    void setLeaf(std::uint32_t chunk, std::uint32_t value);
    // The first chunk at or after `from` whose largest block has `least`
    // slots or more; chunkCount() when there is none.
    std::uint32_t firstChunkWith(std::uint32_t from, std::uint32_t least) const;
    // The last chunk before `before` holding a free block; chunkCount() when
    // there is none.
    std::uint32_t lastChunkBefore(std::uint32_t before) const;
    std::uint32_t chunkCount() const { return static_cast<std::uint32_t>(first_.size()); }

    std::vector<std::uint32_t> first_;  // per chunk: its first free block, 0 none
    std::vector<std::uint32_t> tree_;   // max tree, leaves from `leaves_`
    std::uint32_t leaves_ = 0;
};

template <typename Fits>
std::uint32_t FreeBlockIndex::firstFit(std::uint32_t least, Fits fits) const {
    for (std::uint32_t chunk = firstChunkWith(0, least); chunk < chunkCount();
         chunk = firstChunkWith(chunk + 1, least)) {
        for (std::uint32_t block = first_[chunk]; block != 0 && chunkOf(block) == chunk;
             block = nextFree(block)) {
            if (fits(freeSlotCount(block))) {
                return block;
            }
        }
    }
    return 0;
}

}  // namespace trellion::list_arena_blocks
