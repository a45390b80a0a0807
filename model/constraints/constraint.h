// Constraints (construction types): how an object is obtained from its parents.
// Each of the 123 is one constant record naming the result's kind and genus, the
// rules its parents must satisfy, how a duplicate is found, its behaviour flags
// and, for dragging, one rule per drag mode and parent position.
#pragma once

#include <array>
#include <cstdint>

#include "model/constraints/genus.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct GObj;

using ConstraintId = std::int32_t;

namespace constraint {
inline constexpr ConstraintId Free = 0;
inline constexpr ConstraintId Midpoint = 1;
inline constexpr ConstraintId Segment = 2;
inline constexpr ConstraintId CircleFromTwoPoints = 3;
inline constexpr ConstraintId CircleByRadius = 4;
inline constexpr ConstraintId Perpendicular = 5;
inline constexpr ConstraintId Parallel = 6;
inline constexpr ConstraintId AngleBisector = 7;
inline constexpr ConstraintId PolygonFromPoints = 8;
inline constexpr ConstraintId Intersection = 9;
inline constexpr ConstraintId CircleInterior = 10;
inline constexpr ConstraintId Intersection1 = 11;
inline constexpr ConstraintId Intersection2 = 12;
// 13 and 14 are stored under the names of 11 and 12: the intersections of two
// circle-likes rather than of a straight and a circle-like.
inline constexpr ConstraintId CircleIntersection1 = 13;
inline constexpr ConstraintId CircleIntersection2 = 14;
inline constexpr ConstraintId PointOnPath = 15;
inline constexpr ConstraintId IterateMap = 16;
inline constexpr ConstraintId IterateMapByParametricDepth = 17;
inline constexpr ConstraintId IterateImage = 18;
inline constexpr ConstraintId PointTerminalIteration = 19;
inline constexpr ConstraintId TranslateVector = 20;
inline constexpr ConstraintId TranslateFixXFixY = 21;
inline constexpr ConstraintId TranslateFixXMeasureY = 22;
inline constexpr ConstraintId TranslateMeasureXFixY = 23;
inline constexpr ConstraintId TranslateMeasureXMeasureY = 24;
inline constexpr ConstraintId TranslateFixDistFixAngle = 25;
inline constexpr ConstraintId TranslateFixDist3PtAngle = 26;
inline constexpr ConstraintId TranslateFixDistMeasureAngle = 27;
inline constexpr ConstraintId TranslateFixDistAngleMarker = 28;
inline constexpr ConstraintId TranslateMeasureDistFixAngle = 29;
inline constexpr ConstraintId TranslateMeasureDist3PtAngle = 30;
inline constexpr ConstraintId TranslateMeasureDistMeasureAngle = 31;
inline constexpr ConstraintId TranslateMeasureDistAngleMarker = 32;
inline constexpr ConstraintId Rotate = 33;
inline constexpr ConstraintId Rotate3 = 34;
inline constexpr ConstraintId RotateMeasureAngle = 35;
inline constexpr ConstraintId RotateAngleMarker = 36;
inline constexpr ConstraintId DilateFixFactor = 37;
inline constexpr ConstraintId Dilate2SegRatio = 38;
inline constexpr ConstraintId Dilate3PtRatio = 39;
inline constexpr ConstraintId DilateMeasureFactor = 40;
inline constexpr ConstraintId Reflect = 41;
inline constexpr ConstraintId GeomLocus = 42;
inline constexpr ConstraintId MeasurementLength = 43;
inline constexpr ConstraintId MeasurementDistance = 44;
// Stored under the name of 44; it differs in its caption.
inline constexpr ConstraintId MeasurementDistanceAlt = 45;
inline constexpr ConstraintId MeasurementPerimeter = 46;
inline constexpr ConstraintId MeasurementCircumference = 47;
inline constexpr ConstraintId MeasurementAngle = 48;
inline constexpr ConstraintId MeasurementAngleMarker = 49;
inline constexpr ConstraintId MeasurementArea = 50;
inline constexpr ConstraintId MeasurementArcAngle = 51;
inline constexpr ConstraintId MeasurementArcLength = 52;
inline constexpr ConstraintId GeometricSlope = 53;
inline constexpr ConstraintId MeasurementRadius = 54;
inline constexpr ConstraintId MeasurementRatio = 55;
inline constexpr ConstraintId Calculation = 56;
inline constexpr ConstraintId MeasurementRectCoordinates = 57;
inline constexpr ConstraintId LinearEquation = 58;
inline constexpr ConstraintId QuadraticEquation = 59;
inline constexpr ConstraintId HorizontalUnitPoint = 60;
inline constexpr ConstraintId VerticalUnitPoint = 61;
inline constexpr ConstraintId UnitPointInternalSquare = 62;
inline constexpr ConstraintId UnitPointInternalRectangle = 63;
inline constexpr ConstraintId UnitPointExternalSquare = 64;
inline constexpr ConstraintId UnitPointExternalRectangle = 65;
inline constexpr ConstraintId AxisInternalDist = 66;
inline constexpr ConstraintId AxisExternalDist = 67;
inline constexpr ConstraintId AxisUnitCircle = 68;
inline constexpr ConstraintId CoordSys = 69;
inline constexpr ConstraintId ActionButton = 70;
inline constexpr ConstraintId Line = 71;
inline constexpr ConstraintId Ray = 72;
inline constexpr ConstraintId MeasurementAbscissa = 73;
inline constexpr ConstraintId MeasurementOrdinate = 74;
inline constexpr ConstraintId MeasurementPolarDistance = 75;
inline constexpr ConstraintId MeasurementPolarDirection = 76;
inline constexpr ConstraintId PlotFixedXFixedY = 77;
inline constexpr ConstraintId PlotFixedXMarkedY = 78;
inline constexpr ConstraintId PlotMarkedXFixedY = 79;
inline constexpr ConstraintId PlotMarkedXMarkedY = 80;
inline constexpr ConstraintId PlotFixedRhoFixedTheta = 81;
inline constexpr ConstraintId PlotFixedRhoMarkedTheta = 82;
inline constexpr ConstraintId PlotMarkedRhoFixedTheta = 83;
inline constexpr ConstraintId PlotMarkedRhoMarkedTheta = 84;
inline constexpr ConstraintId Function = 85;
inline constexpr ConstraintId FunctionPlot = 86;
inline constexpr ConstraintId CompositeText = 87;
inline constexpr ConstraintId MeasurementPolarCoordinates = 88;
inline constexpr ConstraintId ColorizeUnivariate = 89;
inline constexpr ConstraintId Derivative_C = 90;
inline constexpr ConstraintId ArcOnCircle = 91;
inline constexpr ConstraintId ArcAroundPoint = 92;
inline constexpr ConstraintId Arc3Points = 93;
inline constexpr ConstraintId ArcSector = 94;
inline constexpr ConstraintId ArcSegment = 95;
inline constexpr ConstraintId PictureHungOnOnePoint = 96;
inline constexpr ConstraintId PictureCenteredOnOnePoint = 97;
inline constexpr ConstraintId PictureBetweenTwoPoints = 98;
inline constexpr ConstraintId PictureAcrossThreePoints = 99;
inline constexpr ConstraintId PictureCroppedByInterior = 100;
inline constexpr ConstraintId PictureFunction_C = 101;
inline constexpr ConstraintId MeasurementCoordinateDistance = 102;
inline constexpr ConstraintId MeasurementAnalyticSlope = 103;
inline constexpr ConstraintId Pegged = 104;
inline constexpr ConstraintId UserTabulation = 105;
inline constexpr ConstraintId IteratedValuesTable = 106;
inline constexpr ConstraintId InterRayPolgon_C = 107;
inline constexpr ConstraintId ParametricLocus = 108;
inline constexpr ConstraintId MeasurementValueOfPointOnPath = 109;
inline constexpr ConstraintId PlotValueOnPath = 110;
inline constexpr ConstraintId PlotFixedValueOnPath = 111;
inline constexpr ConstraintId InterApproxPathStitchedPath_C = 112;
inline constexpr ConstraintId CustomTransformedPicture_C = 113;
inline constexpr ConstraintId CustomTransformedPoint = 114;
inline constexpr ConstraintId CustomTransformedPath = 115;
inline constexpr ConstraintId AngleMarker_Simple = 116;
inline constexpr ConstraintId AngleMarker_Reflex = 117;
inline constexpr ConstraintId AngleMarker_CCW = 118;
inline constexpr ConstraintId AngleMarker_CW = 119;
inline constexpr ConstraintId PathMarker = 120;
inline constexpr ConstraintId ParametricCartesianCurvePlot = 121;
inline constexpr ConstraintId ParametricPolarCurvePlot = 122;
}  // namespace constraint

inline constexpr ConstraintId kConstraintCount = 123;
// What a stored id without a constraint reads as; such an object is skipped.
inline constexpr ConstraintId kUnknownConstraint = 124;
// Stored ids are read through a table of this many entries.
inline constexpr std::int32_t kConstraintStoredIdLimit = 128;
// What constraintStoredId answers for a constraint that cannot be stored.
inline constexpr std::int32_t kUnstorableConstraintId = 129;

// Duplicate search codes: how creation looks for an existing identical object.
enum DuplicateSearch : std::int32_t {
    kDuplicateNever = 0,
    kDuplicateSameParents = 1,
    kDuplicateSameTransformData = 2,  // compared by the transformation layout
    kDuplicateSameDataItems = 3,      // compared item by item
    kDuplicateSameOrReversedParents = 4,
    kDuplicateOrStraightsIntersection = 5,  // as 4, or an intersection of the same straights
    kDuplicateFirstPathIntersection = 6,
    kDuplicateSecondPathIntersection = 7,
    kDuplicateAccumulatedRotation = 8,
    kDuplicateReflectedReflection = 9,
    kDuplicateNullTranslation = 10,
    kDuplicateCustomTransformEqualParents = 11,
    kDuplicateDerivative = 12,
    kDuplicateHiddenMeasurement = 13,
    kDuplicateHiddenMeasurementSameTokens = 14,
    kDuplicateEqualMarkerData = 15,
};

// Parent rules. Any other value holds one or two sets of parents, one per byte
// from the low byte up, whose members must differ pairwise: bit k + 1 of a byte
// stands for parent k.
inline constexpr std::uint16_t kAnyParents = 0;
inline constexpr std::uint16_t kThreeDistinctParents = 1;
inline constexpr std::uint16_t kDistinctParents = 255;

inline constexpr std::uint16_t kNoParentCheck = 62;       // parent signature: no template check
inline constexpr std::uint16_t kNotATransformation = 27;  // transformation layout
inline constexpr std::uint16_t kNoMeasurement = 22;       // measurement type
inline constexpr std::uint16_t kFreeValueMeasurement = 23;
// A description index past the description texts: the construction has no
// description of its own.
inline constexpr std::uint16_t kNoDescription = 151;
inline constexpr std::int16_t kNoOrientationParent = -1;
inline constexpr std::int16_t kNoCaptionTemplate = -1;
inline constexpr std::int16_t kOwnCaptionTemplate = -2;  // `Free` and `CompositeText`
inline constexpr std::int32_t kNoToolDuplicateFilter = 4;

// Constraint flags.
inline constexpr std::uint32_t kDefinedOnlyWithParents = 1u << 0;
inline constexpr std::uint32_t kPositionIsOwnState = 1u << 1;
inline constexpr std::uint32_t kCarriesDraggedValue = 1u << 2;
inline constexpr std::uint32_t kMergeablePoint = 1u << 3;
inline constexpr std::uint32_t kGroupsChildrenOnSplit = 1u << 5;
inline constexpr std::uint32_t kUsesMeasuredValue = 1u << 6;
inline constexpr std::uint32_t kValueUsingText = 1u << 7;
inline constexpr std::uint32_t kStyleFromParent0 = 1u << 8;
inline constexpr std::uint32_t kFunctionDefinition = 1u << 9;
inline constexpr std::uint32_t kLabelSkipsFirstParent = 1u << 13;
inline constexpr std::uint32_t kLabelFromParents = 1u << 14;
inline constexpr int kOwnedParentsShift = 15;  // bits 15 to 17
inline constexpr std::uint32_t kIterationMap = 1u << 18;
inline constexpr std::uint32_t kReadsSampledPath = 1u << 19;
inline constexpr std::uint32_t kValueAlwaysInUse = 1u << 20;
inline constexpr std::uint32_t kStyleFromParent1 = 1u << 21;
inline constexpr std::uint32_t kShallowCopyable = 1u << 22;
inline constexpr std::uint32_t kKeptOutOfStacking = 1u << 23;
inline constexpr std::uint32_t kNamedAsImage = 1u << 24;

// The parents that Delete takes along (bits 15 to 17 of the flags).
enum OwnedParents : std::int32_t {
    kOwnsNoParents = 0,
    kOwnsAllParents = 1,
    kOwnsFirstParent = 2,
    kOwnsSecondParent = 3,
    kOwnsFirstAndSecondParent = 4,
};

// Drag modes and drag rule codes.
inline constexpr int kDragModeCount = 3;  // 0 translate, 1 rotate, 2 dilate
inline constexpr int kDragPositions = 5;  // parents from position 4 on share the fifth rule
enum DragRule : std::int32_t {
    kDragWithObject = 0,
    kDragSource = 1,
    kDragWithGroup = 2,
    kDragGroupOnly = 3,
    kDragMeasuredValue = 4,
    kDragValueParent = 5,
    kDragColourParent = 6,
    kDragNeverAsked = 7,
};
using DragRules = std::array<std::array<std::int32_t, kDragPositions>, kDragModeCount>;

// Which family of constructions supplies the compute function.
enum class ComputeFamily : std::int32_t {
    None,  // `Free` and `ActionButton`, computed by this model itself
    Point,
    Straight,
    Circle,
    Polygon,
    Intersection,
    Interior,
    Iteration,
    Transformation,
    Locus,
    Measurement,
    Coordinates,
    UnitPoint,
    Axis,
    CoordinateSystem,
    PlottedPoint,
    Function,
    Plot,
    Caption,
    Arc,
    Picture,
    PictureFunction,
    Table,
    Marker,
};

// How the construction data is streamed: one stream per data layout.
enum class ConstructionData : std::int32_t {
    None,
    Transformation,  // the transformation stream, with the constraint's layout
    OneReal,         // f64 values, byte order handled per value
    TwoReals,
    ThreeReals,
    FourBytes,  // moved as they are
    TwelveBytes,
    PathPosition,
    Colourising,
    Button,
};
inline constexpr int kConstructionDataCount = 10;

struct Constraint {
    std::uint16_t storedId;
    KindId kind;  // kImageOfFirstParentKind: the image kind of the first parent's kind
    // kNoGenus, kGenusOfFirstParentImage and kGenusLocusOfFirstParent are
    // decoded by resultGenus.
    GenusId genus;
    std::int32_t duplicateSearch;
    std::uint16_t parentRule;
    std::uint16_t parentSignature;  // the parent-genera template
    std::uint16_t transformationLayout;
    std::uint16_t measurementType;
    std::uint16_t description;
    std::uint16_t coordSysPosition;  // one more than the index of the coordinate-system parent
    ComputeFamily compute;
    ConstructionData data;
    std::uint32_t flags;
    std::int16_t orientationParent;
    std::int16_t captionTemplate;
    std::uint16_t undefinedDescription;
    std::uint16_t parentMask;  // bits 0-3: may be the other object, bits 4-7: may equal it
    std::int32_t toolDuplicateFilter;
    DragRules dragRules;
};

inline constexpr bool isConstraintId(std::int32_t id) {
    return id >= 0 && id < kConstraintCount;
}

// The record of a constraint; null for any other number. Constraint numbers
// come from documents, so every table access goes through here.
const Constraint* constraintRecord(ConstraintId constraint);

// The constraint a stored id stands for; kUnknownConstraint for ids without a
// constraint and for ids outside 0..127.
ConstraintId constraintFromStoredId(std::int32_t storedId);
// The id a constraint is stored under; kUnstorableConstraintId for other numbers.
std::int32_t constraintStoredId(ConstraintId constraint);

// Whether the parents satisfy a parent rule (see kAnyParents). Only parents
// below the count and below 8 take part in the byte sets.
bool parentRuleSatisfied(std::uint16_t rule, GObj* const* parents, std::int32_t count);
// The same for a constraint's own rule; false for a number that is no constraint.
bool parentsSatisfyRule(ConstraintId constraint, GObj* const* parents, std::int32_t count);

// The genus of a new object: the constraint's genus with its special values
// decoded. `recordGenus` is the creation record's, `firstParentGenus` that of
// the first parent (ignored when the constraint does not need it).
GenusId resultGenus(ConstraintId constraint, GenusId recordGenus, GenusId firstParentGenus);

// The drag rule for a mode (0 to 2) and a parent position; kDragNeverAsked for
// a mode or position out of range.
std::int32_t dragRule(const Constraint& record, int mode, int parentPosition);

inline constexpr bool isTransformation(const Constraint& record) {
    return record.transformationLayout != kNotATransformation;
}

inline constexpr std::int32_t ownedParents(const Constraint& record) {
    return static_cast<std::int32_t>((record.flags >> kOwnedParentsShift) & 7u);
}

}  // namespace trellion
