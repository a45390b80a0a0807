/*
 * Maps a transformation layout number to its row in a constant table and works out where each
 * stored parameter sits in a construction's extra data. The layout is the row's index, so the two
 * steps chain: transformRow finds the row, then transformExtraLayout turns its flags into slot
 * offsets. Nothing here changes at run time.
 */
#include "model/transform/transform_rows.h"

#include <array>

#include "model/transform/transform_params.h"

namespace trellion {

namespace {

// Position is the key: inserting or reordering a row would shift the layouts after it, which is
// why the unused rows keep their places. Two extra words make one slot, so extraWords must agree
// with the stored flags: 0x5400 is kPolar, kStoredDx and kStoredAngle, needing 4 + 3 = 7 slots,
// hence 14 words.
constexpr std::array<TransformRow, kTransformRowCount> kRows{{
    {kTranslation, 0x200, 3, 0, 0},    // TranslateVector
    {kTranslation, 0x3000, 1, 12, 4},  // TranslateFixXFixY
    {kTranslation, 0x1100, 2, 6, 2},   // TranslateFixXMeasureY
    {kTranslation, 0x2080, 2, 6, 2},   // TranslateMeasureXFixY
    {kTranslation, 0x180, 3, 0, 0},    // TranslateMeasureXMeasureY
    {kTranslation, 0x5400, 1, 14, 6},  // TranslateFixDistFixAngle
    {kTranslation, 0x5008, 4, 6, 2},   // TranslateFixDist3PtAngle
    {kTranslation, 0x5000, 3, 6, 2},   // (unused)
    {kTranslation, 0x5004, 2, 6, 2},   // TranslateFixDistMeasureAngle
    {kTranslation, 0x25000, 2, 6, 2},  // TranslateFixDistAngleMarker
    {kTranslation, 0x4480, 2, 8, 4},   // TranslateMeasureDistFixAngle
    {kTranslation, 0x4088, 5, 0, 0},   // TranslateMeasureDist3PtAngle
    {kTranslation, 0x4080, 4, 0, 0},   // (unused)
    {kTranslation, 0x4084, 3, 0, 0},   // TranslateMeasureDistMeasureAngle
    {kTranslation, 0x24080, 3, 0, 0},  // TranslateMeasureDistAngleMarker
    {kRotation, 0x401, 2, 8, 4},       // Rotate
    {kRotation, 0x9, 5, 0, 0},         // Rotate3
    {kRotation, 0x1, 4, 0, 0},         // (unused)
    {kRotation, 0x5, 3, 0, 0},         // RotateMeasureAngle
    {kRotation, 0x20001, 3, 0, 0},     // RotateAngleMarker
    {kDilation, 0x801, 2, 2, 2},       // DilateFixFactor
    {kDilation, 0x41, 4, 0, 0},        // Dilate2SegRatio
    {kDilation, 0x21, 5, 0, 0},        // Dilate3PtRatio
    {kDilation, 0x11, 3, 0, 0},        // DilateMeasureFactor
    {kReflection, 0x2, 2, 0, 0},       // Reflect
    {kRotation, 0x8000, 0, 2, 2},      // UnitPointInternalSquare
    {kIdentity, 0, 0, 0, 0},           // ColorizeUnivariate
}};

}  // namespace

const TransformRow* transformRow(std::int32_t layout) {
    if (layout < 0 || layout >= kTransformRowCount) {
        return nullptr;
    }
    return &kRows[static_cast<std::size_t>(layout)];
}

// Blocks are packed in a fixed order, each present one moving `next` on. For 0x5400 the angle
// starts at 0 and the distance at 4.
TransformExtraLayout transformExtraLayout(const TransformRow& row) {
    TransformExtraLayout layout;
    int next = 0;
    if (row.flags & kStoredAngle) {
        layout.angle = next;
        next += kFixedAngleSlots;
    }
    if (row.flags & kStoredFactor) {
        layout.factor = next;
        next += kFixedFactorSlots;
    }
    // Distances fill the array by presence, not by axis: a row storing only dy has it in
    // distance[0], while 0x3000 gives dx at 0 and dy at 3.
    int d = 0;
    for (std::uint32_t flag : {kStoredDx, kStoredDy}) {
        if (row.flags & flag) {
            layout.distance[d++] = next;
            next += kFixedDistanceSlots;
        }
    }
    // Rows whose words carry no parameter (the unit point's) keep them as
    // they are.
    layout.slots = row.extraWords / 2;
    return layout;
}

}  // namespace trellion
