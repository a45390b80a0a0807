/*
 * Ties constraint numbers to their names and to the names of their parents and data values, all
 * held in one constant table. A caller either takes the whole table through constraintNames or
 * asks constraintName for the first row of one number. The name lists inside a row are packed into
 * single string literals, one name after another, and NameList is the walker for text of that
 * shape. Nothing here is built at run time or changes, so no call order is needed and returned
 * rows stay valid for the whole run.
 */
#include "model/constraints/constraint_name.h"

#include <algorithm>

namespace trellion {

// Finds the end by walking the list, since no length is consulted. Names lie back to back, each
// with its own zero byte, and an empty name closes the list. In "p0\0p1\0" the names start at
// offsets 0 and 3, and offset 6 holds the zero that the compiler adds to every literal, so the end
// is list_ + 6. For "" the first byte is already zero and the end is list_ itself. The list
// pointer must not be null, because its first byte is read unconditionally.
NameList::iterator NameList::end() const {
    const char* at = list_;
    // The view measures up to the next zero byte, and the extra 1 steps over that byte; without it
    // the walk would halt on the terminator of the first name. This is why a non-empty list must
    // be written with a trailing \0. "p0\0p1" without it occupies six bytes, offsets 0 to 5, and
    // the step after p1 would land on offset 6, outside the literal. It also means that a list
    // cannot hold an empty name in the middle: "a\0\0b\0" ends after a.
    while (*at)
        at += std::string_view(at).size() + 1;
    // The end position is the closing zero byte itself, which still belongs to the literal, and
    // not an address past the array.
    return iterator(at);
}

// Counts by stepping through the list, so each call costs two walks over the text, one in end()
// and one here; a caller that needs the number repeatedly does better to keep it.
// "source\0A\0B\0C\0" gives 4 and "" gives 0. Every packed word counts, also where words come in
// pairs: "coordX\0double\0coordY\0double\0" gives 4 although it describes two values.
int NameList::count() const {
    int names = 0;
    // The end is fetched once in the loop header because end() rescans the whole list; calling it
    // in the condition would repeat that scan for every name. The loop asks no more of the
    // iterator than equality and increment.
    for (auto at = begin(), last = end(); !(at == last); ++at)
        ++names;
    return names;
}

namespace {

// clang-format off
constexpr ConstraintName kConstraintNames[] = {
    {0,   "Free",                             0xc,    "",                                           ""},
    {0,   "PictureFree",                      0x84,   "",                                           ""},
    {1,   "Midpoint",                         0x1,    "path\0",                                     ""},
    {2,   "Segment",                          0x1,    "p0\0p1\0",                                   ""},
    {3,   "CircleFromTwoPoints",              0x1,    "p0\0p1\0",                                   ""},
    {4,   "CircleByRadius",                   0x1,    "p0\0radius\0",                               ""},
    {5,   "Perpendicular",                    0x1,    "p0\0line\0",                                 ""},
    {6,   "Parallel",                         0x1,    "p0\0line\0",                                 ""},
    {7,   "AngleBisector",                    0x1,    "A\0B\0C\0",                                  ""},
    {8,   "PolygonFromPoints",                0x1,    "",                                           ""},
    {9,   "Intersection",                     0x1,    "line0\0line1\0",                             ""},
    {10,  "CircleInterior",                   0x1,    "circle\0",                                   ""},
    {11,  "Intersection1",                    0x1,    "obj\0circle\0",                              ""},
    {12,  "Intersection2",                    0x1,    "obj\0circle\0",                              ""},
    {13,  "Intersection1",                    0x1,    "obj\0circle\0",                              ""},
    {14,  "Intersection2",                    0x1,    "obj\0circle\0",                              ""},
    {15,  "PointOnPath",                      0x1,    "path\0",                                     "value\0pathvalue\0"},
    {16,  "IterateMap",                       0xa01,  "",                                           ""},
    {17,  "IterateMapByParametricDepth",      0xa01,  "parameter\0",                                ""},
    {18,  "IterateImage",                     0x801,  "source\0map\0",                              ""},
    {19,  "PointTerminalIteration",           0x801,  "image\0",                                    ""},
    {20,  "TranslateVector",                  0x1001, "source\0p0\0p1\0",                           ""},
    {21,  "TranslateFixXFixY",                0x1001, "source\0",                                   "offset\0vector\0"},
    {22,  "TranslateFixXMeasureY",            0x1001, "source\0measure\0",                          "offsetX\0distance\0"},
    {23,  "TranslateMeasureXFixY",            0x1001, "source\0measure\0",                          "offsetY\0distance\0"},
    {24,  "TranslateMeasureXMeasureY",        0x1001, "source\0measureX\0measureY\0",               ""},
    {25,  "TranslateFixDistFixAngle",         0x1001, "source\0",                                   "angle\0angle\0distance\0distance\0"},
    {26,  "TranslateFixDist3PtAngle",         0x1001, "source\0A\0B\0C\0",                          "distance\0distance\0"},
    {27,  "TranslateFixDistMeasureAngle",     0x1001, "source\0measure\0",                          "distance\0distance\0"},
    {28,  "TranslateFixDistAngleMarker",      0x1001, "source\0marker\0",                           "distance\0distance\0"},
    {29,  "TranslateMeasureDistFixAngle",     0x1001, "source\0distance\0",                         "angle\0angle\0"},
    {30,  "TranslateMeasureDist3PtAngle",     0x1001, "source\0A\0B\0C\0distance\0",                ""},
    {31,  "TranslateMeasureDistMeasureAngle", 0x1001, "source\0angle\0distance\0",                  ""},
    {32,  "TranslateMeasureDistAngleMarker",  0x1001, "source\0marker\0distance\0",                 ""},
    {33,  "Rotate",                           0x1001, "source\0center\0",                           "angle\0angle\0"},
    {34,  "Rotate3",                          0x1001, "source\0center\0A\0B\0C\0",                  ""},
    {35,  "RotateMeasureAngle",               0x1001, "source\0center\0angle\0",                    ""},
    {36,  "RotateAngleMarker",                0x1001, "source\0center\0angle\0",                    ""},
    {37,  "DilateFixFactor",                  0x1001, "source\0center\0",                           "scaleFactor\0double\0"},
    {38,  "Dilate2SegRatio",                  0x1001, "source\0center\0seg0\0seg1\0",               ""},
    {39,  "Dilate3PtRatio",                   0x1001, "source\0center\0A\0B\0C\0",                  ""},
    {40,  "DilateMeasureFactor",              0x1001, "source\0center\0measure\0",                  ""},
    {41,  "Reflect",                          0x1001, "source\0mirror\0",                           ""},
    {42,  "GeomLocus",                        0x1,    "drivenObject\0domainObject\0driverObject\0", ""},
    {43,  "MeasurementLength",                0x5,    "path\0",                                     ""},
    {44,  "MeasurementDistance",              0x5,    "p0\0obj0\0",                                 ""},
    {45,  "MeasurementDistance",              0x5,    "p0\0obj0\0",                                 ""},
    {46,  "MeasurementPerimeter",             0x5,    "shape\0",                                    ""},
    {47,  "MeasurementCircumference",         0x5,    "shape\0",                                    ""},
    {48,  "MeasurementAngle",                 0x5,    "p0\0p1\0p2\0",                               ""},
    {49,  "MeasurementAngleMarker",           0x5,    "marker\0",                                   ""},
    {50,  "MeasurementArea",                  0x5,    "shape\0",                                    ""},
    {51,  "MeasurementArcAngle",              0x5,    "arc\0",                                      ""},
    {51,  "MeasurementArcOnCircleAngle",      0x5,    "circle\0p0\0p1\0p2\0",                       ""},
    {52,  "MeasurementArcLength",             0x5,    "arc\0",                                      ""},
    {52,  "MeasurementArcOnCircleLength",     0x5,    "circle\0p0\0p1\0p2\0",                       ""},
    {53,  "GeometricSlope",                   0x5,    "straight\0",                                 ""},
    {54,  "MeasurementRadius",                0x5,    "shape\0",                                    ""},
    {55,  "MeasurementRatio",                 0x5,    "obj0\0obj1\0obj2\0",                         ""},
    {56,  "Calculation",                      0x15,   "",                                           ""},
    {57,  "MeasurementRectCoordinates",       0x5,    "point\0coordSys\0",                          ""},
    {58,  "LinearEquation",                   0x5,    "straight\0coordSys\0",                       ""},
    {59,  "QuadraticEquation",                0x5,    "circle\0coordSys\0",                         ""},
    {60,  "HorizontalUnitPoint",              0x1,    "origin\0",                                   "value\0double\0"},
    {61,  "VerticalUnitPoint",                0x1,    "origin\0",                                   "value\0double\0"},
    {62,  "UnitPointInternalSquare",          0x1,    "unitPoint\0",                                ""},
    {63,  "UnitPointInternalRectangle",       0x1,    "unitPoint\0",                                "unitDistance\0double\0"},
    {64,  "UnitPointExternalSquare",          0x1,    "axis\0",                                     ""},
    {65,  "UnitPointExternalRectangle",       0x1,    "axis\0",                                     "unitDistance\0double\0"},
    {66,  "AxisInternalDist",                 0x1,    "origin\0unitPoint\0",                        ""},
    {67,  "AxisExternalDist",                 0x1,    "origin\0unitDistance\0",                     ""},
    {68,  "AxisUnitCircle",                   0x1,    "circle\0",                                   ""},
    {69,  "CoordSys",                         0x1,    "axisX\0axisY\0",                             ""},
    {70,  "ActionButton",                     0x405,  "",                                           ""},
    {71,  "Line",                             0x1,    "p0\0p1\0",                                   ""},
    {72,  "Ray",                              0x1,    "p0\0p1\0",                                   ""},
    {73,  "MeasurementAbscissa",              0x5,    "point\0coordSys\0",                          ""},
    {74,  "MeasurementOrdinate",              0x5,    "point\0coordSys\0",                          ""},
    {75,  "MeasurementPolarDistance",         0x5,    "point\0coordSys\0",                          ""},
    {76,  "MeasurementPolarDirection",        0x5,    "point\0coordSys\0",                          ""},
    {77,  "PlotFixedXFixedY",                 0x1,    "coordSys\0",                                 "coordX\0double\0coordY\0double\0"},
    {78,  "PlotFixedXMarkedY",                0x1,    "coordY\0coordSys\0",                         "coordX\0double\0"},
    {79,  "PlotMarkedXFixedY",                0x1,    "coordX\0coordSys\0",                         "coordY\0double\0"},
    {80,  "PlotMarkedXMarkedY",               0x1,    "coordX\0coordY\0coordSys\0",                 ""},
    {81,  "PlotFixedRhoFixedTheta",           0x1,    "coordSys\0",                                 "coordRho\0double\0coordTheta\0double\0"},
    {82,  "PlotFixedRhoMarkedTheta",          0x1,    "coordTheta\0coordSys\0",                     "coordRho\0double\0"},
    {83,  "PlotMarkedRhoFixedTheta",          0x1,    "coordRho\0coordSys\0",                       "coordTheta\0double\0"},
    {84,  "PlotMarkedRhoMarkedTheta",         0x1,    "coordRho\0coordTheta\0coordSys\0",           ""},
    {85,  "Function",                         0x15,   "",                                           ""},
    {86,  "FunctionPlot",                     0x1,    "function\0coordSys\0",                       ""},
    {87,  "CompositeText",                    0xd,    "",                                           ""},
    {88,  "MeasurementPolarCoordinates",      0x5,    "point\0coordSys\0",                          ""},
    {89,  "ColorizeUnivariate",               0x1,    "source\0color\0",                            "spectrum\0spectrum\0parameterDomainFrom\0double\0parameterDomainTo\0double\0"},
    {89,  "ColorizeTrivariate",               0x1,    "source\0blue\0green\0red\0",                 "spectrum\0spectrum\0parameterDomainFrom\0double\0parameterDomainTo\0double\0"},
    {90,  "Derivative_C",                     0x805,  "",                                           ""},
    {91,  "ArcOnCircle",                      0x1,    "circle\0p0\0p1\0",                           ""},
    {92,  "ArcAroundPoint",                   0x1,    "center\0p0\0p1\0",                           ""},
    {93,  "Arc3Points",                       0x1,    "p0\0p1\0p2\0",                               ""},
    {94,  "ArcSector",                        0x1,    "arc\0",                                      ""},
    {95,  "ArcSegment",                       0x1,    "arc\0",                                      ""},
    {96,  "PictureHungOnOnePoint",            0x81,   "p0\0",                                       ""},
    {97,  "PictureCenteredOnOnePoint",        0x81,   "p0\0",                                       "scaleX\0double\0scaleY\0double\0angle\0double\0"},
    {98,  "PictureBetweenTwoPoints",          0x81,   "p1\0p0\0",                                   ""},
    {99,  "PictureAcrossThreePoints",         0x81,   "p2\0p1\0p0\0",                               ""},
    {100, "PictureCroppedByInterior",         0x81,   "source\0cropInterior\0",                     ""},
    {101, "PictureFunction_C",                0x801,  "",                                           ""},
    {102, "MeasurementCoordinateDistance",    0x5,    "p0\0p1\0coordSys\0",                         ""},
    {103, "MeasurementAnalyticSlope",         0x5,    "seg\0coordSys\0",                            ""},
    {104, "Pegged",                           0x1,    "p0\0text\0",                                 ""},
    {105, "UserTabulation",                   0x5,    "",                                           ""},
    {106, "IteratedValuesTable",              0x5,    "",                                           ""},
    {107, "InterRayPolgon_C",                 0x801,  "",                                           ""},
    {108, "ParametricLocus",                  0x801,  "drivenObject\0driverObject\0",               ""},
    {109, "MeasurementValueOfPointOnPath",    0x5,    "point\0path\0",                              ""},
    {110, "PlotValueOnPath",                  0x1,    "param\0path\0",                              ""},
    {111, "PlotFixedValueOnPath",             0x1,    "path\0",                                     "value\0double\0"},
    {112, "InterApproxPathStitchedPath_C",    0x801,  "",                                           ""},
    {113, "CustomTransformedPicture_C",       0x801,  "",                                           ""},
    {114, "CustomTransformedPoint",           0x1,    "drivenObject\0domainObject\0driverObject\0", ""},
    {115, "CustomTransformedPath",            0x1,    "drivenObject\0domainObject\0driverObject\0", ""},
    {116, "AngleMarker_Simple",               0x1,    "p0\0p1\0p2\0",                               ""},
    {117, "AngleMarker_Reflex",               0x1,    "p0\0p1\0p2\0",                               ""},
    {118, "AngleMarker_CCW",                  0x1,    "p0\0p1\0p2\0",                               ""},
    {119, "AngleMarker_CW",                   0x1,    "p0\0p1\0p2\0",                               ""},
    {120, "PathMarker",                       0x1,    "path\0",                                     "value\0pathvalue\0"},
    {121, "ParametricCartesianCurvePlot",     0x1,    "xFunction\0function\0coordSys\0",            ""},
    {122, "ParametricPolarCurvePlot",         0x1,    "function\0xFunction\0coordSys\0",            ""},
    {123, "None",                             0x800,  "",                                           ""},
};
// clang-format on

}  // namespace

// The complete table, in ascending order of constraint number but not indexable by it. Numbers 0,
// 51, 52 and 89 have two rows each, so later rows are shifted: Midpoint, number 1, sits at index
// 2, and number 90 at index 94. The last row, "None", carries 123, which isConstraintId rejects,
// so a caller walking the table must expect a number that has no constraint record. Names are no
// unique key either: "Intersection1" stands at 11 and 13, "Intersection2" at 12 and 14,
// "MeasurementDistance" at 44 and 45.
std::span<const ConstraintName> constraintNames() {
    // The span takes its length from the array, so added rows are included without a change here.
    // It only views the table, and the caller owns nothing.
    return kConstraintNames;
}

// Returns the first row that carries the number, which makes the order of rows sharing a number
// significant. Number 0 answers "Free" and not "PictureFree", 51 answers "MeasurementArcAngle", 52
// "MeasurementArcLength" and 89 "ColorizeUnivariate". A caller that has to tell the variants apart
// must go through constraintNames, since this lookup never reaches the second row. The pointer
// leads into the constant table, so it must not be freed.
const ConstraintName* constraintName(ConstraintId constraint) {
    // The range check does more than save a search. The table has a row for 123, so without the
    // check that number would answer "None" instead of null. Negative numbers and
    // kUnknownConstraint, 124, are turned away here too.
    if (!isConstraintId(constraint))
        return nullptr;
    // A search is needed because the doubled rows make row index and constraint number drift
    // apart: number 53 is found at index 56. The scan runs from the front, which is what
    // guarantees the first of two rows. Iterators of a plain array are pointers, so the result can
    // be handed out as it is.
    const auto* row =
        std::find_if(std::begin(kConstraintNames), std::end(kConstraintNames),
                     [&](const ConstraintName& name) { return name.constraint == constraint; });
    // Each number from 0 to 122 has a row at present, so the null answer here matters once a
    // constraint is added without a name. It then keeps the past-the-end pointer from reaching the
    // caller.
    return row != std::end(kConstraintNames) ? row : nullptr;
}

}  // namespace trellion
