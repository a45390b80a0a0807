/*
 * Keeps the alternatives of a choice node in a growable array that owns their trees, with a
 * current index that counts from one and is zero when none is shown. Adding a tree only stores it
 * and answers its index; passing that index to setMfsChoice shows it. Changing the choice or
 * removing an alternative marks the node dirty, while adding does not.
 */
#include "mathtext/tree/mfs_choice.h"

#include <cstring>

#include "core/memory/memory_reserve.h"
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

MfsAlternative* newAlternativeArray(std::int32_t capacity) {
    return static_cast<MfsAlternative*>(
        allocWithReserve(static_cast<std::size_t>(capacity) * sizeof(MfsAlternative), kAllocZero));
}

}  // namespace

// Only the array and its capacity are set, so the count and the current index must already be
// zero.
int initMfsChoiceTail(MfsNode* node) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    tail->alternatives = newAlternativeArray(kMfsChoiceGrowth);
    if (tail->alternatives == nullptr) {
        return 0;
    }
    tail->capacity = kMfsChoiceGrowth;
    return 1;
}

void releaseMfsChoiceTail(MfsNode* node) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    for (std::int32_t i = 0; i < tail->count; ++i) {
        freeMfsTree(tail->alternatives[i].tree);
    }
    freeWithReserve(tail->alternatives);
    tail->alternatives = nullptr;
    // With a count of zero, getMfsChoice answers null whatever the current index still holds.
    tail->count = 0;
    tail->capacity = 0;
}

int copyMfsChoiceTail(MfsNode* newNode, const MfsNode* oldNode) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(newNode);
    const MfsChoiceTail* old = mfsTail<MfsChoiceTail>(oldNode);
    tail->count = 0;
    tail->alternatives = newAlternativeArray(old->capacity);
    if (tail->alternatives == nullptr) {
        tail->capacity = 0;
        return 0;
    }
    tail->capacity = old->capacity;
    for (std::int32_t i = 0; i < old->count; ++i) {
        MfsNode* copy = copyMfsTree(old->alternatives[i].tree);
        // A null copy of a null tree is no failure; it is stored like the others.
        if (copy == nullptr && old->alternatives[i].tree != nullptr) {
            releaseMfsChoiceTail(newNode);
            return 0;
        }
        // A copy is measured whole when it is first shown.
        tail->alternatives[i] = {copy, 1};
        // Raised after each stored copy, so a release on failure frees exactly the copies made so
        // far.
        tail->count = i + 1;
    }
    return 1;
}

// On success the node owns the tree; on 0 nothing was stored and the tree is still the caller's.
// With three alternatives present, the new one goes into slot 3 and the answer is 4.
std::int32_t addMfsAlternative(MfsNode* node, MfsNode* tree) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    if (tail->count >= tail->capacity) {
        const std::int32_t capacity = tail->capacity + kMfsChoiceGrowth;
        // The old array is freed only once the larger one exists, so running out of memory loses
        // nothing.
        MfsAlternative* grown = newAlternativeArray(capacity);
        if (grown == nullptr) {
            return 0;
        }
        if (tail->count > 0) {
            std::memcpy(grown, tail->alternatives,
                        static_cast<std::size_t>(tail->count) * sizeof(MfsAlternative));
        }
        freeWithReserve(tail->alternatives);
        tail->alternatives = grown;
        tail->capacity = capacity;
    }
    tail->alternatives[tail->count] = {tree, 0};
    return ++tail->count;
}

void setMfsChoice(MfsNode* node, std::int32_t index) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    // The count itself is a valid index. Anything outside the range selects none.
    if (index < 0 || index > tail->count) {
        index = 0;
    }
    // Choosing the same index again marks nothing, so a caller that alters the shown tree in place
    // must mark the node itself.
    if (tail->current != index) {
        tail->current = index;
        markMfsDirty(node);
    }
}

MfsNode* getMfsChoice(const MfsNode* node, std::int32_t* index) {
    const MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    const std::int32_t current = tail->current;
    if (index != nullptr) {
        *index = current;
    }
    return current >= 1 && current <= tail->count ? tail->alternatives[current - 1].tree : nullptr;
}

std::int32_t mfsAlternativeCount(const MfsNode* node) {
    return mfsTail<MfsChoiceTail>(node)->count;
}

void removeMfsAlternative(MfsNode* node, std::int32_t index) {
    MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    if (index < 1 || index > tail->count) {
        return;
    }
    freeMfsTree(tail->alternatives[index - 1].tree);
    // The ranges overlap, hence memmove. Removing index 2 of 4 moves two entries from slot 2 to
    // slot 1, and former indices 3 and 4 become 2 and 3.
    std::memmove(tail->alternatives + index - 1, tail->alternatives + index,
                 static_cast<std::size_t>(tail->count - index) * sizeof(MfsAlternative));
    --tail->count;
    // Reset even when a different alternative was shown, so the caller must choose again after a
    // removal.
    tail->current = 0;
    markMfsDirty(node);
}

}  // namespace trellion
