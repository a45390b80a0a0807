/*
 * Keeps the growable mark array in a lines node's tail, along with that tail's setup, release and
 * copying. Writing goes through setLineMark, which has reserveLineMarks make room first and then
 * raises markCount; reading stops at markCount, whatever the capacity. Each tail owns its array,
 * so a copied node gets a separate one.
 */
#include "mathtext/tree/mfs_line_marks.h"

#include <cstring>

#include "core/memory/memory_reserve.h"
#include "mathtext/tree/mfs_kind_ops.h"

namespace trellion {

int initMfsLinesTail(MfsNode* node) {
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(node);
    tail->alignment = kMfsAlignLeft;
    tail->grow = 1;
    return 1;
}

void releaseMfsLinesTail(MfsNode* node) {
    freeLineMarks(node);
}

int copyMfsLinesTail(MfsNode* newNode, const MfsNode* oldNode) {
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(newNode);
    const MfsLinesTail* old = mfsTail<MfsLinesTail>(oldNode);
    // The pointer may still be the old node's, so it is cleared before anything can fail;
    // otherwise releasing the failed copy would free the old node's marks.
    tail->marks = nullptr;
    tail->markCapacity = 0;
    tail->markCount = 0;
    if (old->marks == nullptr) {
        return 1;
    }
    const std::size_t bytes = static_cast<std::size_t>(old->markCapacity) * sizeof(std::uint16_t);
    tail->marks = static_cast<std::uint16_t*>(allocWithReserve(bytes, 0));
    if (tail->marks == nullptr) {
        return 0;
    }
    std::memcpy(tail->marks, old->marks, bytes);
    tail->markCapacity = old->markCapacity;
    tail->markCount = old->markCount;
    return 1;
}

int reserveLineMarks(MfsNode* lines, std::int32_t count) {
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(lines);
    if (count < 0) {
        return 0;
    }
    // A null array fails this test even for a count of 0, so success means that an array exists.
    if (tail->marks != nullptr && count <= tail->markCapacity) {
        return 1;
    }
    std::int32_t capacity = tail->marks != nullptr ? tail->markCapacity : 0;
    if (capacity < kMfsMarkGrowth) {
        capacity = kMfsMarkGrowth;
    }
    // Asking for 70 marks with no array yet steps through 32 and 64 to 96.
    while (capacity < count) {
        capacity += kMfsMarkGrowth;
    }
    const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(std::uint16_t);
    auto* marks = static_cast<std::uint16_t*>(allocWithReserve(bytes, kAllocZero));
    if (marks == nullptr) {
        return 0;
    }
    if (tail->marks != nullptr) {
        // Only the marks in use move over; the rest of the new block stays zero.
        std::memcpy(marks, tail->marks,
                    static_cast<std::size_t>(tail->markCount) * sizeof(std::uint16_t));
        freeWithReserve(tail->marks);
    }
    tail->marks = marks;
    tail->markCapacity = capacity;
    return 1;
}

int setLineMark(MfsNode* lines, std::int32_t line, std::uint16_t value) {
    if (line < 0 || reserveLineMarks(lines, line + 1) == 0) {
        return 0;
    }
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(lines);
    tail->marks[line] = value;
    if (tail->markCount <= line) {
        tail->markCount = line + 1;
    }
    return 1;
}

std::uint16_t getLineMark(const MfsNode* lines, std::int32_t line) {
    const MfsLinesTail* tail = mfsTail<MfsLinesTail>(lines);
    return line >= 0 && line < tail->markCount && tail->marks != nullptr ? tail->marks[line] : 0;
}

void freeLineMarks(MfsNode* lines) {
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(lines);
    freeWithReserve(tail->marks);
    tail->marks = nullptr;
    tail->markCapacity = 0;
    tail->markCount = 0;
}

}  // namespace trellion
