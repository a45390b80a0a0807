// Genera: what an object is in the terms that commands, tools, parent rules and
// descriptions use. The 77 genera form one tree under `No`; entries 77 to 90 are
// unions of two genera that parent rules accept either of.
#pragma once

#include <cstdint>

namespace trellion {

using GenusId = std::int32_t;

namespace genus {
inline constexpr GenusId No = 0;
inline constexpr GenusId Object = 1;
inline constexpr GenusId gObject = 2;
inline constexpr GenusId TransformableNonPath = 3;
inline constexpr GenusId Point = 4;
inline constexpr GenusId Path = 5;
inline constexpr GenusId TransformablePath = 6;
inline constexpr GenusId Straight = 7;
inline constexpr GenusId Curved = 8;
inline constexpr GenusId Interior = 9;
inline constexpr GenusId PointOnPath = 10;
inline constexpr GenusId Midpoint = 11;
inline constexpr GenusId Line = 12;
inline constexpr GenusId Ray = 13;
inline constexpr GenusId Segment = 14;
inline constexpr GenusId Polygon = 15;
inline constexpr GenusId CircleInt = 16;
inline constexpr GenusId Text = 17;
inline constexpr GenusId Measure = 18;
inline constexpr GenusId Caption = 19;
inline constexpr GenusId Action = 20;
inline constexpr GenusId MultiMeasure = 21;
inline constexpr GenusId Circle = 22;
inline constexpr GenusId MetaArc = 23;
inline constexpr GenusId SimpleArc = 24;
inline constexpr GenusId ArcInterior = 25;
inline constexpr GenusId ArcSector = 26;
inline constexpr GenusId ArcSegment = 27;
inline constexpr GenusId UniMeasure = 28;
inline constexpr GenusId Coordinate = 29;
inline constexpr GenusId Equation = 30;
inline constexpr GenusId LinearEquation = 31;
inline constexpr GenusId QuadraticEquation = 32;
inline constexpr GenusId Axis = 33;
inline constexpr GenusId CoordSys = 34;
inline constexpr GenusId UnitPoint = 35;
inline constexpr GenusId OriginPoint = 36;
inline constexpr GenusId PointLocus = 37;
inline constexpr GenusId Envelope = 38;
inline constexpr GenusId Bisector = 39;
inline constexpr GenusId Intersection = 40;
inline constexpr GenusId Parallel = 41;
inline constexpr GenusId Perpendicular = 42;
inline constexpr GenusId DistanceMeasure = 43;
inline constexpr GenusId AngleMeasure = 44;
inline constexpr GenusId AreaMeasure = 45;
inline constexpr GenusId ScalarMeasure = 46;
inline constexpr GenusId Triangle = 47;
inline constexpr GenusId Quadrilateral = 48;
inline constexpr GenusId Pentagon = 49;
inline constexpr GenusId Hexagon = 50;
inline constexpr GenusId IterateMap = 51;
inline constexpr GenusId IterateImage = 52;
inline constexpr GenusId PlottedPoint = 53;
inline constexpr GenusId Function = 54;
inline constexpr GenusId FunctionPlot = 55;
inline constexpr GenusId CompositeText = 56;
inline constexpr GenusId MetaDerivative = 57;
inline constexpr GenusId ExactDerivative = 58;
inline constexpr GenusId ApproxDerivative = 59;
inline constexpr GenusId DataFunction = 60;
inline constexpr GenusId ImportedObject = 61;
inline constexpr GenusId ImportedPicture = 62;
inline constexpr GenusId Drawing = 63;
inline constexpr GenusId ScalarParameter = 64;
inline constexpr GenusId DistanceParameter = 65;
inline constexpr GenusId AngleParameter = 66;
inline constexpr GenusId Table = 67;
inline constexpr GenusId UserEditableTable = 68;
inline constexpr GenusId FixedEntryTable = 69;
inline constexpr GenusId CustomTransformedPointImage = 70;
inline constexpr GenusId CustomTransformedPathImage = 71;
inline constexpr GenusId CustomTransformedPictureImage = 72;
inline constexpr GenusId OrnamentalMarker = 73;
inline constexpr GenusId AngleMarker = 74;
inline constexpr GenusId PathMarker = 75;
inline constexpr GenusId ParametricPlot = 76;
// Unions: a genus is a kind of a union when it is a kind of either member.
inline constexpr GenusId SegmentOrDistanceMeasure = 77;
inline constexpr GenusId CircleOrCircleInt = 78;
inline constexpr GenusId CircleOrInterior = 79;
inline constexpr GenusId TransformableObject = 80;
inline constexpr GenusId CircleCircleIntOrMetaArc = 81;
inline constexpr GenusId CircleOrInteriorOrArcInterior = 82;
inline constexpr GenusId PolygonOrArcInterior = 83;
inline constexpr GenusId PlotOrLocus = 84;
inline constexpr GenusId CircleOrSimpleArc = 85;
inline constexpr GenusId CircleArcOrStraight = 86;
inline constexpr GenusId PlotLocusCircleArcOrStraight = 87;
inline constexpr GenusId TransformableOrPicture = 88;
inline constexpr GenusId RayOrSegment = 89;
inline constexpr GenusId PointOrPath = 90;
}  // namespace genus

inline constexpr GenusId kGenusCount = 77;
inline constexpr GenusId kFirstGenusUnion = 77;
inline constexpr GenusId kGenusTableSize = 91;
// No genus: what a stored id without a genus reads as; in a constraint, the
// genus given in the creation record.
inline constexpr GenusId kNoGenus = 92;
// In a constraint: the first parent's genus, walked up past the genera whose
// image falls back (see imageGenus).
inline constexpr GenusId kGenusOfFirstParentImage = 93;
// In a constraint: `PointLocus` when the first parent is a `Point`, else `Envelope`.
inline constexpr GenusId kGenusLocusOfFirstParent = 94;
inline constexpr GenusId kNoParentGenus = -1;

// Stored ids are read through a table of this many entries.
inline constexpr std::int32_t kGenusStoredIdLimit = 101;
// What genusStoredId answers for a genus that cannot be stored.
inline constexpr std::int32_t kUnstorableGenusId = 102;

inline constexpr std::int32_t kNotAPath = 9;        // path family of a genus that is no path
inline constexpr std::int32_t kNoIntersection = 6;  // intersection family: none
inline constexpr std::int32_t kImageFallsBack = 1;  // GenusRec::flags bit 0

struct GenusRec {
    const char* name;  // empty for unions
    std::int32_t storedId;
    GenusId parent;  // for a union, its first member
    GenusId base;  // the genus counted where only the shape matters; for a union, its second member
    std::int32_t pathFamily;          // row of the path methods, kNotAPath for none
    std::int32_t intersectionFamily;  // 0 to 4, kNoIntersection for none
    std::int32_t flags;
};

inline constexpr bool isGenusId(std::int32_t id) {
    return id >= 0 && id < kGenusCount;
}
inline constexpr bool isGenusUnion(std::int32_t id) {
    return id >= kFirstGenusUnion && id < kGenusTableSize;
}

// The record of a genus or union; null for any other number. Genus numbers come
// from documents, so every table access goes through here.
const GenusRec* genusRecord(GenusId genus);

// The genus a stored id stands for; kNoGenus for ids without a genus and for
// ids outside 0..100.
GenusId genusFromStoredId(std::int32_t storedId);
// The id a genus or union is stored under; kUnstorableGenusId for other numbers.
std::int32_t genusStoredId(GenusId genus);

// Whether `genus` descends from `ancestor` (a genus is a kind of itself). A
// union as the ancestor accepts a kind of either member; a union as the genus
// is never a kind of an ordinary genus. Numbers outside the table answer false.
bool genusIsA(GenusId genus, GenusId ancestor);

// The nearest common ancestor of two genera. When either is a union (or no
// genus at all) it is `a` when both are equal, else `Object`; when `a` is `No`, `b`.
GenusId commonGenus(GenusId a, GenusId b);

// The genus of a transformed copy: the nearest ancestor whose image does not
// fall back (the image of a `Midpoint` is a `Point`, of an `Axis` a `Line`).
// Numbers outside the ordinary genera are answered unchanged.
GenusId imageGenus(GenusId genus);

}  // namespace trellion
