/*
 * Translates the numeric codes and small fields of old object records into current identifiers and
 * values. Kinds, genera and constructions come from tables indexed by the old code, with a
 * sentinel for codes that have no counterpart. A construction also carries an order number, which
 * arrangeLegacyParents uses to put the stored parents into the sequence the current construction
 * takes. The remaining functions convert coordinate system forms, text sizes, face flags, line
 * styles and units, and keep no state between calls.
 */
#include "document/legacy/legacy_codes.h"

#include <cmath>

#include "model/coordinates/coord_sys_creation.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

namespace g = genus;
namespace c = constraint;

// The position is the old code, so an entry added or dropped in the middle shifts the codes after
// it, and a short list would end in zeros rather than kNoLegacyKind. Codes 14 and 15 share one
// kind.
constexpr KindId kKinds[kLegacyKindCodeCount] = {
    kind::Text,     kind::Point,   kind::Straight,  kind::Circle,  kind::Table,       kind::Polygon,
    kNoLegacyKind,  kind::Button,  kNoLegacyKind,   kNoLegacyKind, kind::Arc,         kind::ArcInterior,
    kind::CoordSys, kind::Axis,    kind::Sampler,   kind::Sampler,
};

constexpr GenusId X = kGenusFromConstruction;
constexpr GenusId kGenera[kLegacyGenusCodeCount] = {
    X, X, X, g::Point, X, X, X, g::Midpoint, g::Line, g::Ray,                               // 0-9
    g::Segment, g::Polygon, g::CircleInt, g::Text, g::Measure, g::Caption, X, X,            // 10-17
    g::UserEditableTable, g::Action, X, X, X, X, g::Circle, g::MetaArc, g::SimpleArc,       // 18-26
    g::ArcSector, g::ArcSegment, g::Measure, g::Coordinate, X, g::LinearEquation,           // 27-32
    g::QuadraticEquation, g::Axis, g::CoordSys, g::UnitPoint, g::OriginPoint, X,            // 33-38
    g::PointLocus, g::Envelope,                                                             // 39-40
};

constexpr ConstraintId N = kNoLegacyConstruction;
// Several old codes can lead to one construction: 9, 10, 33, 64 and 65 are all points on a path.
// The order then carries the difference where there is one: 46 and 48 both translate by two
// measurements, but 46 stores a single one and order 2 repeats it.
constexpr LegacyConstruction kConstructions[kLegacyConstructionCodeCount] = {
    {c::Free, 0}, {c::Midpoint, 0}, {c::Segment, 1}, {c::Reflect, 0},                       // 0-3
    {c::Intersection, 0}, {c::DilateFixFactor, 0}, {c::Perpendicular, 1}, {c::Parallel, 1}, // 4-7
    {c::CircleFromTwoPoints, 0}, {c::PointOnPath, 0}, {c::PointOnPath, 0},                  // 8-10
    {c::Intersection1, 0}, {c::Intersection2, 0}, {c::TranslateFixXFixY, 0},                // 11-13
    {c::Rotate, 0}, {c::Intersection1, 0}, {c::Intersection2, 0}, {N, 0},                   // 14-17
    {c::PolygonFromPoints, 0}, {c::CircleByRadius, 0}, {c::AngleBisector, 0},               // 18-20
    {c::CircleInterior, 0}, {c::MeasurementLength, 0}, {N, 0}, {c::TranslateVector, 0},     // 21-24
    {c::Rotate3, 0}, {c::Dilate3PtRatio, 0}, {c::UserTabulation, 0}, {c::ActionButton, 1},  // 25-28
    {c::Dilate2SegRatio, 0}, {N, 0}, {N, 0}, {c::Arc3Points, 0}, {c::PointOnPath, 0},       // 29-33
    {c::ArcOnCircle, 0}, {c::ArcSector, 0}, {c::ArcSegment, 0},                             // 34-36
    {c::RotateMeasureAngle, 0}, {c::DilateMeasureFactor, 0},                                // 37-38
    {c::TranslateFixDistMeasureAngle, 0}, {c::TranslateFixDist3PtAngle, 0},                 // 39-40
    {c::TranslateMeasureDistMeasureAngle, 0}, {c::TranslateMeasureDist3PtAngle, 3},         // 41-42
    {c::TranslateMeasureDistFixAngle, 0}, {c::TranslateMeasureXFixY, 0},                    // 43-44
    {c::TranslateFixXMeasureY, 0}, {c::TranslateMeasureXMeasureY, 2},                       // 45-46
    {c::TranslateFixDistFixAngle, 0}, {c::TranslateMeasureXMeasureY, 0}, {N, 0},            // 47-49
    {c::CoordSys, 0}, {c::CoordSys, 0}, {c::AxisInternalDist, 0}, {c::AxisInternalDist, 0}, // 50-53
    {c::HorizontalUnitPoint, 0}, {c::CoordSys, 0}, {c::CoordSys, 0}, {c::Line, 7},          // 54-57
    {c::Line, 8}, {c::PlotMarkedXMarkedY, 6}, {c::PlotMarkedRhoMarkedTheta, 6}, {N, 0},     // 58-61
    {N, 0}, {c::GeomLocus, 5}, {c::PointOnPath, 0}, {c::PointOnPath, 0},                    // 62-65
    {c::PlotFixedXFixedY, 0}, {c::PlotFixedRhoFixedTheta, 0},                               // 66-67
};

}  // namespace

KindId legacyKind(int kindCode) {
    return kindCode >= 0 && kindCode < kLegacyKindCodeCount ? kKinds[kindCode] : kNoLegacyKind;
}

GenusId legacyGenus(int genusCode) {
    return genusCode >= 0 && genusCode < kLegacyGenusCodeCount ? kGenera[genusCode]
                                                               : kGenusFromConstruction;
}

// An unknown code gets order 0, so arranging its parents would succeed; callers have to test the
// type.
LegacyConstruction legacyConstruction(int constructionCode) {
    if (constructionCode < 0 || constructionCode >= kLegacyConstructionCodeCount) {
        return {kNoLegacyConstruction, 0};
    }
    return kConstructions[constructionCode];
}

// kConstructions gives these four codes the same construction, so the old code itself must be
// passed here to tell the forms apart. readLegacyCoordSys treats 0 as a record it can't read.
int legacyCoordSysForm(int constructionCode) {
    switch (constructionCode) {
        case 50:
            return kBuildOnOrigin | kBuildOnUnitPoint;
        case 51:
            return kBuildOnCircle;
        case 55:
        case 56:
            return kBuildOnOrigin | kBuildOnXUnit;
        default:
            return 0;
    }
}

// Each case checks the parent count before changing anything, so a false result leaves the list as
// it was.
bool arrangeLegacyParents(int order, std::vector<GObj*>& parents) {
    // The rearrangements read from this copy, since they overwrite the list they draw on.
    const std::vector<GObj*> p = parents;
    const std::size_t n = p.size();
    switch (order) {
        case 0:
            return true;
        case 1:
            parents.assign(p.rbegin(), p.rend());
            return true;
        case 2:
            if (n < 2) {
                return false;
            }
            // The second parent serves twice, and parents beyond it are dropped.
            parents = {p[0], p[1], p[1]};
            return true;
        case 3:
            if (n < 2) {
                return false;
            }
            // Moves the second parent to the end: a, b, c, d becomes a, c, d, b. With just two
            // parents nothing changes.
            parents = {p[0]};
            parents.insert(parents.end(), p.begin() + 2, p.end());
            parents.push_back(p[1]);
            return true;
        case 4:
            if (n < 2) {
                return false;
            }
            std::swap(parents[0], parents[1]);
            return true;
        case 5:
            if (n < 1) {
                return false;
            }
            // The last parent is copied to the front and also stays at the end, so the list grows
            // by one: a, b, c becomes c, a, b, c.
            parents.insert(parents.begin(), p[n - 1]);
            return true;
        case 6:
            if (n < 3) {
                return false;
            }
            // Brings the third parent to the front and keeps the rest in order: a, b, c, d becomes
            // c, a, b, d.
            parents = {p[2], p[0], p[1]};
            parents.insert(parents.end(), p.begin() + 3, p.end());
            return true;
        case 7:
        case 8:
            // Unchanged; the reader makes the helper from p0 and p1.
            return n >= 2;
        default:
            return false;
    }
}

int legacyTextSize(int stored, bool bigEndian) {
    // The range test applies to the converted size: a little-endian 9 gives 12 and 95 gives 127,
    // but 96 gives 128 and so falls back to 12.
    const int size = bigEndian ? stored : static_cast<int>(std::lround(stored * 4.0 / 3.0));
    return size >= 8 && size <= 127 ? size : 12;
}

// Rows pair an old bit with its new one, and some bits change places: 0x48 becomes 0x30. An old
// bit without a row, such as 0x10, is dropped, and the closing zero row matches nothing.
std::uint32_t legacyFaceBits(std::uint32_t flags) {
    constexpr std::uint32_t kMap[8][2] = {{0x1, 0x1},   {0x2, 0x2},   {0x4, 0x4},   {0x8, 0x20},
                                          {0x20, 0x8},  {0x40, 0x10}, {0x80, 0x40}, {0, 0}};
    std::uint32_t bits = 0;
    for (const auto& row : kMap) {
        if ((flags & row[0]) != 0) {
            bits |= row[1];
        }
    }
    return bits;
}

LegacyLineStyle legacyLineStyle(int style) {
    constexpr LegacyLineStyle kStyles[3] = {{1, 1}, {2, 2}, {2, 1}};
    // A negative style also falls back to the first entry, which keeps the index inside the table.
    return kStyles[style >= 0 && style <= 2 ? style : 0];
}

// convertLegacyTokens takes a negative result to mean that the code is no angle unit, so the
// current unit values must not be negative.
std::int32_t legacyAngleUnit(int old) {
    static constexpr std::int32_t kUnits[3] = {kDegrees, kSignedDegrees, kRadians};
    return old >= 0 && old < 3 ? kUnits[old] : -1;
}

std::int32_t legacyLengthUnit(int old) {
    // Listed by old code, which runs inches, centimetres, pixels; the current constants need not
    // follow that order.
    static constexpr std::int32_t kUnits[3] = {kInches, kCentimetres, kPixels};
    return old >= 0 && old < 3 ? kUnits[old] : -1;
}

}  // namespace trellion
