/*
 * Decides under which applet name, with which arguments and with which attributes an object is
 * exported. findConstructionRow walks one constant table from the top and hands each row to
 * constructionRowMatches, which compares the constraint, then the kind, then one extra rule that
 * may look at parents, button type, axis direction, genus or colour settings. The first match
 * wins, so the order of rows is part of the logic. The table is immutable, and callers receive
 * pointers or a span into it, not copies.
 */
#include "document/applet/construction_rows.h"

#include "document/applet/applet_button_access.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "model/objects/gobj.h"
#include "model/transform/colour_by_value.h"

namespace trellion {

namespace {

using namespace constraint;
// Short form of the wildcard for the table below; a row therefore cannot filter on a kind numbered
// 20. In the table, narrower rows must stay above wider ones: FixedPoint takes unselectable free
// points before Point takes the rest, and ToggleVisibilityButton stands before HideButton and
// ShowButton, which accept the same types 0 and 1. The last number is the attribute mask: 59 is
// 32+16+8+2+1, so all five attributes, 57 leaves out colour (2) for the colorized rows, and 49
// leaves out colour and line (8) for free points.
constexpr std::int32_t kAny = kAnyKind;

// clang-format off
constexpr std::array<ConstructionNameRow, kConstructionRowCount> kRows{{
    {Free, kind::Point, kMatchNotSelectable, 0, "FixedPoint", {1}, 49},
    {Free, kind::Point, kMatchNone, 0, "Point", {1}, 49},
    {Midpoint, kAny, kMatchNone, 0, "Midpoint", {2}, 59},
    {Segment, kAny, kMatchNone, 0, "Segment", {3}, 59},
    {Ray, kAny, kMatchNone, 0, "Ray", {3}, 59},
    {Line, kAny, kMatchNone, 0, "Line", {3}, 59},
    {CircleFromTwoPoints, kAny, kMatchNone, 0, "Circle", {2}, 59},
    {CircleByRadius, kAny, kMatchNone, 0, "Circle by radius", {2}, 59},
    {Perpendicular, kAny, kMatchNone, 0, "Perpendicular", {3}, 59},
    {Parallel, kAny, kMatchNone, 0, "Parallel", {3}, 59},
    {AngleBisector, kAny, kMatchNone, 0, "Bisector", {2}, 59},
    {PolygonFromPoints, kAny, kMatchNone, 0, "Polygon", {2}, 59},
    {Intersection, kAny, kMatchNone, 0, "Intersect", {2}, 59},
    {CircleInterior, kAny, kMatchNone, 0, "Circle interior", {2}, 59},
    {Intersection1, kAny, kMatchNone, 0, "Intersect1", {2}, 59},
    {Intersection2, kAny, kMatchNone, 0, "Intersect2", {2}, 59},
    {CircleIntersection1, kAny, kMatchNone, 0, "Intersect1", {2}, 59},
    {CircleIntersection2, kAny, kMatchNone, 0, "Intersect2", {2}, 59},
    {PointOnPath, kAny, kMatchNone, 0, "Point on object", {2, 17}, 59},
    {Reflect, kAny, kMatchNone, 0, "Reflection", {2}, 59},
    {TranslateVector, kAny, kMatchNone, 0, "VectorTranslation", {2}, 59},
    {RotateMeasureAngle, kAny, kMatchNone, 0, "Rotation/MeasuredAngle", {2}, 59},
    {TranslateFixXFixY, kAny, kMatchNone, 0, "Translation", {2, 9, 9}, 59},
    {TranslateFixDistMeasureAngle, kAny, kMatchNone, 0, "Translation/MarkedAngle/FixedDistance", {2, 9}, 59},
    {TranslateMeasureDistMeasureAngle, kAny, kMatchNone, 0, "Translation/MarkedAngle/MarkedDistance", {2}, 59},
    {TranslateMeasureDistFixAngle, kAny, kMatchNone, 0, "Translation/FixedAngle/MarkedDistance", {2, 10}, 59},
    {TranslateFixDistFixAngle, kAny, kMatchNone, 0, "Translation", {2, 18}, 59},
    {HorizontalUnitPoint, kAny, kMatchNone, 0, "UnitPoint", {2, 7}, 59},
    {UnitPointInternalSquare, kAny, kMatchNone, 0, "SquareUnitPoint", {2}, 59},
    {AxisInternalDist, kAny, kMatchAxisDirection, 0, "HorizontalAxis", {2}, 59},
    {AxisInternalDist, kAny, kMatchAxisDirection, 1, "VerticalAxis", {2}, 59},
    {CoordSys, kAny, kMatchNone, 0, "CoordSysByAxes", {2}, 59},
    {UnitPointInternalRectangle, kAny, kMatchNone, 0, "RectangularUnitPoint", {2, 7}, 59},
    {PlotMarkedXMarkedY, kAny, kMatchNone, 0, "PlotXY", {4}, 59},
    {PlotFixedXFixedY, kAny, kMatchNone, 0, "PlotFixedXY", {2, 7, 7}, 59},
    {MeasurementRectCoordinates, kAny, kMatchNone, 0, "Coordinates", {2, 1, 12}, 59},
    {MeasurementAbscissa, kAny, kMatchNone, 0, "Abscissa", {2, 1, 12}, 59},
    {MeasurementOrdinate, kAny, kMatchNone, 0, "Ordinate", {2, 1, 12}, 59},
    {MeasurementCoordinateDistance, kAny, kMatchNone, 0, "CoordinateDistance", {2, 1, 12}, 59},
    {Rotate, kAny, kMatchNone, 0, "Rotation", {2, 10}, 59},
    {Rotate3, kAny, kMatchNone, 0, "Rotation/MarkedAngle", {2}, 59},
    {DilateFixFactor, kAny, kMatchNone, 0, "Dilation", {2, 7}, 59},
    {Dilate2SegRatio, kAny, kMatchNone, 0, "Dilation/SegmentRatio", {2}, 59},
    {Dilate3PtRatio, kAny, kMatchNone, 0, "Dilation/3PtRatio", {2}, 59},
    {DilateMeasureFactor, kAny, kMatchNone, 0, "Dilation/MarkedRatio", {2}, 59},
    {MeasurementLength, kAny, kMatchNone, 0, "Length", {2, 1, 12}, 59},
    {MeasurementAngle, kAny, kMatchNone, 0, "Angle", {2, 1, 12}, 59},
    {MeasurementPerimeter, kAny, kMatchNone, 0, "Perimeter", {2, 1, 12}, 59},
    {MeasurementCircumference, kAny, kMatchNone, 0, "Circumference", {2, 1, 12}, 59},
    {MeasurementRadius, kAny, kMatchNone, 0, "Radius", {2, 1, 12}, 59},
    {MeasurementArea, kAny, kMatchNone, 0, "Area", {2, 1, 12}, 59},
    {GeometricSlope, kAny, kMatchNone, 0, "Slope", {2, 1, 12}, 59},
    {MeasurementDistance, kAny, kMatchNone, 0, "Distance", {3, 1, 12}, 59},
    {MeasurementDistanceAlt, kAny, kMatchNone, 0, "Distance", {3, 1, 12}, 59},
    {Free, kind::Expression, kMatchGenusIsNotA, genus::Function, "Parameter", {14, 1, 12}, 59},
    {Free, kind::Text, kMatchNone, 0, "FixedText", {1, 13}, 59},
    {Calculation, kAny, kMatchNone, 0, "Calculate", {1, 12, 15, 6, 2}, 59},
    {Free, kind::Expression, kMatchGenusIsA, genus::Function, "Function", {1, 22, 15, 6, 2}, 59},
    {Function, kAny, kMatchNone, 0, "Function", {1, 22, 15, 6, 2}, 59},
    {Derivative_C, kAny, kMatchNone, 0, "Function", {1, 22, 15, 6, 2}, 59},
    {FunctionPlot, kAny, kMatchNone, 0, "FunctionPlot", {2, 19, 23, 24}, 59},
    {MeasurementRatio, kAny, kMatchParentCount, 2, "Ratio/Segments", {2, 1, 12}, 59},
    {MeasurementRatio, kAny, kMatchParentCount, 3, "Ratio/Points", {2, 1, 12}, 59},
    {ActionButton, kAny, kMatchToggleButton, 0, "ToggleVisibilityButton", {16, 21, 6, 2}, 59},
    {ActionButton, kAny, kMatchButtonType, 0, "HideButton", {16, 11, 6, 2}, 59},
    {ActionButton, kAny, kMatchButtonType, 1, "ShowButton", {16, 11, 6, 2}, 59},
    {ActionButton, kAny, kMatchButtonType, 3, "MoveButton", {16, 8, 11, 6, 3}, 59},
    {ActionButton, kAny, kMatchButtonType, 2, "AnimateButton", {16, 11, 6, 25}, 59},
    {GeomLocus, kAny, kMatchNone, 0, "Locus", {5, 19}, 59},
    {CustomTransformedPath, kAny, kMatchNone, 0, "Locus", {5, 19}, 59},
    // The page's own names, matched against our colour models.
    {ColorizeUnivariate, kAny, kMatchColorModel, kColorSpectrum, "Colorized_Spectrum", {2, 20}, 57},
    {ColorizeUnivariate, kAny, kMatchColorModel, kColorGrey, "Colorized_Grayscale", {2, 20}, 57},
    {ColorizeUnivariate, kAny, kMatchColorModel, kColorRgb, "Colorized_RGB", {2, 20}, 57},
    {ColorizeUnivariate, kAny, kMatchColorModel, kColorHsv, "Colorized_HSV", {2, 20}, 57},
    {Pegged, kAny, kMatchNone, 0, "PeggedText", {2}, 59},
}};
// clang-format on

int parentCount(const GObj* obj) {
    // listItems reports the number of parents through the pointer; the items themselves are not
    // needed here.
    int count = 0;
    listItems(obj->parents, &count);
    return count;
}

// The high four bits of the settings word; 0 for other constructions.
std::uint32_t colorModelOf(const GObj* obj) {
    // Only this construction's data is read as colorize settings, so the test must come before the
    // read.
    if (obj->constraint != ColorizeUnivariate) return 0;
    ColorizeSettings settings;
    // Unreadable settings give 0, the same value as for another construction.
    if (!readColorizeSettings(obj->constructionData, &settings)) return 0;
    // The bits are masked but not shifted down, so the rule values in the table are compared in
    // their original position.
    return settings.word & kColorModelMask;
}

}  // namespace

// The fixed extent ties callers to kConstructionRowCount. The constant must follow the number of
// rows: too small a count does not compile, while too large a one pads the table with zeroed rows
// that take part in the search.
std::span<const ConstructionNameRow, kConstructionRowCount> constructionNameRows() {
    return kRows;
}

// The cheap comparisons come first and also guard the rules: button types are read only for rows
// whose constraint is ActionButton, and colour settings only for ColorizeUnivariate rows.
bool constructionRowMatches(const ConstructionNameRow& row, const GObj* obj) {
    if (row.constraint != obj->constraint) return false;
    if (row.kindFilter != kAnyKind && row.kindFilter != obj->kind) return false;
    switch (row.matchRule) {
        case kMatchNone: return true;
        // A ratio has a row for two parents and one for three; with another count it matches
        // neither and is left out.
        case kMatchParentCount: return parentCount(obj) == row.ruleValue;
        case kMatchButtonType: return appletButtonType(obj) == row.ruleValue;
        case kMatchAxisDirection: {
            // The kind must be checked before axisData reads the object as an axis. The two axis
            // rows accept any kind in their filter, so this is the only place that does it.
            if (obj->kind != kind::Axis) return false;
            const bool horizontal = axisData(obj).horizontal != 0;
            // Values 0 and 1 are complementary, so an axis of this construction fits exactly one
            // of the two rows.
            return row.ruleValue == 0 ? horizontal : !horizontal;
        }
        case kMatchGenusIsA: return genusIsA(obj->genus, row.ruleValue);
        // Together with the rule above this splits free expressions in two: those whose genus is a
        // Function are exported as "Function", the others as "Parameter".
        case kMatchGenusIsNotA: return !genusIsA(obj->genus, row.ruleValue);
        case kMatchColorModel: return colorModelOf(obj) == static_cast<std::uint32_t>(row.ruleValue);
        case kMatchToggleButton: {
            const std::int32_t type = appletButtonType(obj);
            // The flags accessor is a hook that may be null. In that case no button counts as a
            // toggle, and types 0 and 1 fall through to the HideButton and ShowButton rows.
            const auto flags = appletButtonAccess().buttonFlags;
            return (type == 0 || type == 1) && flags != nullptr && (flags(obj) & 0x4) != 0;
        }
        case kMatchNotSelectable: return obj->selectable == 0;
        // An unknown rule matches nothing, so a row carrying one is skipped instead of taking
        // every object of its constraint.
        default: return false;
    }
}

const ConstructionNameRow* findConstructionRow(const GObj* obj) {
    for (const ConstructionNameRow& row : kRows) {
        // The address points into the static table, so it stays valid after the search and the
        // page writer can keep it while it writes the line.
        if (constructionRowMatches(row, obj)) return &row;
    }
    return nullptr;
}

}  // namespace trellion
