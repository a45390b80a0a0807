// The transformation table: one row per transformation construction, saying
// which kind of transformation it is, where its parameters come from and how
// much extra data its images keep. A construction names its row by the
// transformation layout of its constraint record.
#pragma once

#include <cstdint>

namespace trellion {

// Where parameters come from; parents are consumed in the order of
// kParentFlagOrder after the pre-image.
enum TransformFlag : std::uint32_t {
    kCentrePoint = 0x1,
    kMirrorStraight = 0x2,
    kMeasuredAngle = 0x4,
    kThreePointAngle = 0x8,
    kMeasuredFactor = 0x10,
    kThreePointRatio = 0x20,
    kSegmentRatio = 0x40,
    kMeasuredDx = 0x80,
    kMeasuredDy = 0x100,
    kVectorPoints = 0x200,
    kStoredAngle = 0x400,
    kStoredFactor = 0x800,
    kStoredDx = 0x1000,
    kStoredDy = 0x2000,
    kPolar = 0x4000,
    kUnitPointSquare = 0x8000,
    kAngleMarker = 0x20000,
};

struct TransformRow {
    std::int32_t kind;
    std::uint32_t flags;
    std::int32_t parents;  // including the pre-image
    std::int32_t extraWords;
    std::int32_t olderWords;
};

inline constexpr int kTransformRowCount = 27;

// The row of a transformation layout; null past the table (the layout of
// every construction that is no transformation).
const TransformRow* transformRow(std::int32_t layout);

// Extra data in memory, one double per list slot: a fixed angle as {sinA,
// cosA, the angle in the document's angle unit, the unit}, a fixed factor as
// one value, each fixed distance as {pixels, value in the length unit, the
// unit index}, in that order.
inline constexpr int kFixedAngleSlots = 4;
inline constexpr int kFixedFactorSlots = 1;
inline constexpr int kFixedDistanceSlots = 3;

// Where each block starts in a row's extra data; -1 when the row has none.
struct TransformExtraLayout {
    int angle = -1;
    int factor = -1;
    int distance[2] = {-1, -1};
    int slots = 0;
};
TransformExtraLayout transformExtraLayout(const TransformRow& row);

}  // namespace trellion
