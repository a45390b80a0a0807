// The live reference under the pointer in a formatted text: which node is
// hovered or pressed, with the highlight of the node and of the object it
// stands for, and the click when a press on it is released over it.
#pragma once

#include <cstdint>

namespace trellion {

struct MfsNode;

enum HotReferenceState : std::int32_t {
    kHotNone = 0,
    kHotHovered = 1,
    kHotPressedOnTarget = 2,
    kHotPressedElsewhere = 3,
};

struct HotReferenceTarget {
    MfsNode* node = nullptr;
    std::int32_t state = kHotNone;
};

// Follows the pointer: a press keeps the target it has (or takes the node
// when it has none); a move or release makes the node the target. A release
// over the target that was pressed reports it through `clicked` (when not
// null). Returns whether the target or its state changed.
bool setHotReferenceTarget(MfsNode* node, MfsNode** clicked, HotReferenceTarget& record,
                           bool pressed);
// Takes the highlight off and empties the record.
void clearHotReferenceTarget(HotReferenceTarget& record);

}  // namespace trellion
