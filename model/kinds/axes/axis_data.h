// The kind data of axes and coordinate systems. An axis starts with the
// straight geometry, so the straight routines (refresh, hit test, paths,
// mirrors) read it as they read a line; the tick fields and the label caches
// after it belong to the tick drawing above the object model.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "model/kinds/shapes/straight_geometry.h"
#include "model/objects/dpoint.h"
#include "model/objects/gobj.h"

namespace trellion {

struct MfsNode;

inline constexpr int kTickLabelCacheSize = 60;
inline constexpr int kTickLabelTemplateCount = 10;
// The cache window starts so that label 0 sits in the middle entry.
inline constexpr std::int32_t kTickLabelWindowStart = -30;
// P1 and P2 lie this far on either side of the origin.
inline constexpr double kAxisHalfLength = 100;

// One measured tick label, relative to its tick.
struct TickLabelEntry {
    std::int16_t xOffset;
    std::int16_t yOffset;
    std::int16_t width;
    std::int16_t ascent;
    std::int16_t descent;
    std::int32_t valid;
    double scale;  // the display metrics' scale it was measured at
};

// A parsed label template and its two text slots (number or mantissa;
// exponent or denominator).
struct TickLabelTemplate {
    MfsNode* tree;
    MfsNode* slotRuns[2];
    double layoutScale;  // the display metrics' scale the tree was laid out at
};

// The tick step an axis chose for its unit: c (1, or π for trigonometric
// axes), the step and label spacings in pixels and the counts between them.
struct AxisTickStep {
    double multiplier;
    double stepSpacing;
    double labelSpacing;
    std::int32_t stepsPerTick;
    std::int32_t stepsPerLabel;
};

struct AxisData {
    StraightGeometry straight;
    double unit;  // pixels per unit, positive while defined
    DPoint origin;
    MfsTextStyle tickLabelStyle;
    std::int32_t horizontal;
    std::int32_t trigonometric;
    std::int32_t labelPrecision;
    std::int32_t spare;
    double fixedLow;
    double fixedHigh;
    std::int32_t labelWidth;
    std::int32_t labelHeight;
    Rect16 labelBand;  // relative to the axis line
    std::int32_t tickComputeCount;
    AxisTickStep step;
    TickLabelEntry labels[kTickLabelCacheSize];
    std::int32_t labelWindowStart;
    TickLabelTemplate templates[kTickLabelTemplateCount];
};

// What the creation of an axis hands its initialiser.
struct AxisCreation {
    std::int32_t horizontal = 1;
    std::int32_t trigonometric = 0;
};

enum GridForm : std::int32_t {
    kPolarGrid = 0,
    kSquareGrid = 1,
    kRectangularGrid = 2,
};

struct CoordSysData {
    DPoint origin;
    double xUnit;  // pixels per unit along x and y
    double yUnit;
    double gridSpacingX;  // pixels between grid lines
    double gridSpacingY;
    std::int32_t gridForm;
    std::int32_t dotted;
    std::int32_t lastDefined;
};

// What the creation of a coordinate system hands its initialiser.
struct CoordSysCreation {
    std::int32_t gridForm = kSquareGrid;
    std::int32_t dotted = 0;
};

inline AxisData& axisData(GObj* obj) {
    return *gobjKindData<AxisData>(obj);
}
inline const AxisData& axisData(const GObj* obj) {
    return *gobjKindData<AxisData>(obj);
}
inline CoordSysData& coordSysData(GObj* obj) {
    return *gobjKindData<CoordSysData>(obj);
}
inline const CoordSysData& coordSysData(const GObj* obj) {
    return *gobjKindData<CoordSysData>(obj);
}

}  // namespace trellion
