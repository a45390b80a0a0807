/*
 * Keeps two summaries of the free list, `first_` and the max tree `tree_`, in step with the arena
 * and searches them. `rebuild` fills both from the list and `resize` fits them to a new arena
 * size. After a single block changes, `added`, `removed` and `countChanged` rescan its chunk
 * through `refresh`, and `setLeaf` carries the new maximum up the tree. Queries pick a chunk
 * first, then follow the arena's own next links inside it, so those links must be correct before
 * any call here.
 */
#include "core/memory/list_arena_index.h"

#include <algorithm>
#include <new>

namespace trellion::list_arena_blocks {

namespace {

// Rounds up, so a partly filled last chunk counts: 8200 bytes with shift 9 give 8711 >> 9 = 17.
// The sum is 64-bit because it could wrap for sizes near 4 GiB.
std::uint32_t chunksFor(std::uint32_t bytes, std::uint32_t shift) {
    return static_cast<std::uint32_t>((std::uint64_t{bytes} + (1u << shift) - 1) >> shift);
}

}  // namespace

bool FreeBlockIndex::rebuild() {
    // The qualified name is needed: inside the class, plain `arenaBytes` is the member, not the
    // function that reads the header.
    const std::uint32_t bytes = list_arena_blocks::arenaBytes();
    const std::uint32_t chunks = chunksFor(bytes, kChunkShift);
    std::uint32_t leaves = 1;
    while (leaves < chunks) {
        leaves *= 2;
    }
    try {
        first_.assign(chunks, 0);
        // Node 1 is the root and node n has children 2n and 2n + 1. 17 chunks take 32 leaves at
        // nodes 32 to 63; the leaves past the last chunk stay 0.
        tree_.assign(std::size_t{2} * leaves, 0);
    } catch (const std::bad_alloc&) {
        first_.clear();
        tree_.clear();
        leaves_ = 0;
        // No arena has size 0, so this marks the index as matching none.
        arenaBytes = 0;
        return false;
    }
    leaves_ = leaves;
    for (std::uint32_t block = firstFree(); block != 0; block = nextFree(block)) {
        const std::uint32_t chunk = chunkOf(block);
        // The list runs in address order, so the first block met in a chunk is its lowest. 0 can
        // mean none because offset 0 is the arena header.
        if (first_[chunk] == 0) {
            first_[chunk] = block;
        }
        tree_[leaves_ + chunk] = std::max(tree_[leaves_ + chunk], freeSlotCount(block));
    }
    // Counting down finishes both children before their parent.
    for (std::uint32_t node = leaves_ - 1; node >= 1; --node) {
        tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
    }
    arenaBytes = bytes;
    return true;
}

bool FreeBlockIndex::resize(std::uint32_t bytes) {
    const std::uint32_t chunks = chunksFor(bytes, kChunkShift);
    const std::uint32_t oldChunks = chunkCount();
    // Growing from 8200 to 24584 bytes goes from 17 to 49 chunks and 32 to 64 leaves, so chunk 16
    // moves from node 48 to node 80 and every inner node is recomputed.
    if (chunks > leaves_) {
        // The tree doubles as it must; its leaves keep their values.
        std::uint32_t leaves = std::max<std::uint32_t>(leaves_, 1);
        while (leaves < chunks) {
            leaves *= 2;
        }
        try {
            // Both allocations come before the copy and the swap, so a failure leaves the old tree
            // and its leaf count paired.
            std::vector<std::uint32_t> tree(std::size_t{2} * leaves, 0);
            first_.resize(chunks, 0);
            std::copy(tree_.begin() + leaves_, tree_.begin() + leaves_ + oldChunks,
                      tree.begin() + leaves);
            tree_.swap(tree);
        } catch (const std::bad_alloc&) {
            arenaBytes = 0;
            return false;
        }
        leaves_ = leaves;
        for (std::uint32_t node = leaves_ - 1; node >= 1; --node) {
            tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
        }
    } else {
        // Dropped chunks must read 0, or searches would still be led to them. When the arena grows
        // within the present leaves this loop does nothing.
        for (std::uint32_t chunk = chunks; chunk < oldChunks; ++chunk) {
            setLeaf(chunk, 0);
        }
        try {
            first_.resize(chunks, 0);
        } catch (const std::bad_alloc&) {
            arenaBytes = 0;
            return false;
        }
    }
    arenaBytes = bytes;
    return true;
}

void FreeBlockIndex::added(std::uint32_t offset) {
    const std::uint32_t chunk = chunkOf(offset);
    if (first_[chunk] == 0 || offset < first_[chunk]) {
        first_[chunk] = offset;
    }
    refresh(chunk);
}

void FreeBlockIndex::removed(std::uint32_t offset, std::uint32_t next) {
    const std::uint32_t chunk = chunkOf(offset);
    if (first_[chunk] == offset) {
        // `next` takes over only if it starts in the same chunk; otherwise the chunk has no free
        // block left.
        first_[chunk] = next != 0 && chunkOf(next) == chunk ? next : 0;
    }
    refresh(chunk);
}

void FreeBlockIndex::countChanged(std::uint32_t offset) {
    refresh(chunkOf(offset));
}

std::uint32_t FreeBlockIndex::lastBefore(std::uint32_t offset) const {
    const std::uint32_t chunk = chunkOf(offset);
    std::uint32_t last = 0;
    // An offset at the arena's end can lie in a chunk past the last one, which has no entry in
    // `first_`.
    if (chunk < chunkCount()) {
        for (std::uint32_t block = first_[chunk]; block != 0 && block < offset && chunkOf(block) == chunk;
             block = nextFree(block)) {
            last = block;
        }
        if (last != 0) {
            return last;
        }
    }
    // Holes are mostly near one another: look at the chunks just below first.
    std::uint32_t before = std::min(chunk, chunkCount());
    bool found = false;
    for (int near = 0; near < 8 && before > 0 && !found; ++near) {
        found = first_[--before] != 0;
    }
    if (!found) {
        // `before` is now the lowest chunk already looked at: starting from chunk 20, chunks 19 to
        // 12 were empty and the tree search begins at 11.
        before = lastChunkBefore(before);
    }
    if (before == chunkCount()) {
        return 0;
    }
    for (std::uint32_t block = first_[before]; block != 0 && chunkOf(block) == before;
         block = nextFree(block)) {
        last = block;
    }
    return last;
}

// Rescans the chunk because a maximum cannot be lowered from the removed or shrunken block alone.
void FreeBlockIndex::refresh(std::uint32_t chunk) {
    std::uint32_t largest = 0;
    for (std::uint32_t block = first_[chunk]; block != 0 && chunkOf(block) == chunk;
         block = nextFree(block)) {
        largest = std::max(largest, freeSlotCount(block));
    }
    setLeaf(chunk, largest);
}

void FreeBlockIndex::setLeaf(std::uint32_t chunk, std::uint32_t value) {
    std::uint32_t node = leaves_ + chunk;
    if (tree_[node] == value) {
        return;
    }
    tree_[node] = value;
    while (node > 1) {
        node /= 2;
        const std::uint32_t largest = std::max(tree_[2 * node], tree_[2 * node + 1]);
        // Higher nodes depend on this one only through its value, so an unchanged maximum ends the
        // climb.
        if (tree_[node] == largest) {
            break;
        }
        tree_[node] = largest;
    }
}

std::uint32_t FreeBlockIndex::firstChunkWith(std::uint32_t from, std::uint32_t least) const {
    if (from >= chunkCount()) {
        return chunkCount();
    }
    std::uint32_t node = leaves_ + from;
    if (tree_[node] < least) {
        // Up to the first subtree to the right that holds a block this large.
        for (;;) {
            if (node == 1) {
                return chunkCount();
            }
            // Only a left child looks sideways, since a right child's sibling covers chunks before
            // `from`. With 4 leaves and `from` 1, node 5 climbs to 2, steps to 3 and descends to 6
            // or 7, chunk 2 or 3.
            if ((node & 1) == 0 && tree_[node + 1] >= least) {
                ++node;
                break;
            }
            node /= 2;
        }
        // Then down to its leftmost such leaf.
        while (node < leaves_) {
            node = tree_[2 * node] >= least ? 2 * node : 2 * node + 1;
        }
    }
    return std::min(node - leaves_, chunkCount());
}

// Mirror image of `firstChunkWith`: it steps to left siblings and descends to the right first.
// Testing for nonzero is enough, because a free block has at least 2 slots and so never leaves its
// chunk's leaf at 0.
std::uint32_t FreeBlockIndex::lastChunkBefore(std::uint32_t before) const {
    if (before == 0 || chunkCount() == 0) {
        return chunkCount();
    }
    std::uint32_t node = leaves_ + std::min(before, chunkCount()) - 1;
    if (tree_[node] == 0) {
        for (;;) {
            if (node == 1) {
                return chunkCount();
            }
            if ((node & 1) == 1 && tree_[node - 1] != 0) {
                --node;
                break;
            }
            node /= 2;
        }
        while (node < leaves_) {
            node = tree_[2 * node + 1] != 0 ? 2 * node + 1 : 2 * node;
        }
    }
    return node - leaves_;
}

}  // namespace trellion::list_arena_blocks
