/*
 * Keeps one constant table that ties each genus and union number to its parent, base, families,
 * flags and stored id, and answers lookups in both directions. The row index is the genus number,
 * while the stored id is a column of its own: the two agree for rows 0 to 19 and differ from row
 * 20 on, where `Action` is stored as 23. The reverse map is a constant built from the same rows,
 * so an edited stored id counts for reading and writing alike. Nothing here changes at run time,
 * and the lookups need no set-up call.
 */
#include "model/constraints/genus.h"

#include "model/constraints/stored_id_map.h"

namespace trellion {
namespace {

// One row per genus in genus order, then the unions. Every genus's parent has a
// smaller number, which the is-a walk relies on.
// clang-format off
constexpr GenusRec kGenera[kGenusTableSize] = {
    //      name                            stored parent                             base                                   path       intersection     flags
    /*  0 */ {"No",                             0, kNoParentGenus,                    genus::No,                             kNotAPath, kNoIntersection, 0},
    /*  1 */ {"Object",                         1, genus::No,                         genus::Object,                         kNotAPath, kNoIntersection, 0},
    /*  2 */ {"gObject",                        2, genus::Object,                     genus::gObject,                        kNotAPath, kNoIntersection, 0},
    /*  3 */ {"TransformableNonPath",           3, genus::gObject,                    genus::TransformableNonPath,           kNotAPath, kNoIntersection, 0},
    /*  4 */ {"Point",                          4, genus::TransformableNonPath,       genus::Point,                          kNotAPath, kNoIntersection, 0},
    /*  5 */ {"Path",                           5, genus::gObject,                    genus::Path,                           kNotAPath, 0,               0},
    /*  6 */ {"TransformablePath",              6, genus::Path,                       genus::TransformablePath,              kNotAPath, 0,               0},
    /*  7 */ {"Straight",                       7, genus::TransformablePath,          genus::Straight,                       kNotAPath, 0,               0},
    /*  8 */ {"Curved",                         8, genus::TransformablePath,          genus::Curved,                         kNotAPath, 3,               0},
    /*  9 */ {"Interior",                       9, genus::TransformablePath,          genus::Interior,                       kNotAPath, kNoIntersection, 0},
    /* 10 */ {"PointOnPath",                   10, genus::Point,                      genus::PointOnPath,                    kNotAPath, kNoIntersection, kImageFallsBack},
    /* 11 */ {"Midpoint",                      11, genus::Point,                      genus::Point,                          kNotAPath, kNoIntersection, kImageFallsBack},
    /* 12 */ {"Line",                          12, genus::Straight,                   genus::Line,                           2,         2,               0},
    /* 13 */ {"Ray",                           13, genus::Straight,                   genus::Ray,                            1,         1,               0},
    /* 14 */ {"Segment",                       14, genus::Straight,                   genus::Segment,                        0,         0,               0},
    /* 15 */ {"Polygon",                       15, genus::Interior,                   genus::Polygon,                        4,         4,               0},
    /* 16 */ {"CircleInt",                     16, genus::Interior,                   genus::CircleInt,                      5,         kNoIntersection, 0},
    /* 17 */ {"Text",                          17, genus::Object,                     genus::Text,                           kNotAPath, kNoIntersection, 0},
    /* 18 */ {"Measure",                       18, genus::Text,                       genus::Measure,                        kNotAPath, kNoIntersection, 0},
    /* 19 */ {"Caption",                       19, genus::Text,                       genus::Caption,                        kNotAPath, kNoIntersection, 0},
    /* 20 */ {"Action",                        23, genus::Object,                     genus::Action,                         kNotAPath, kNoIntersection, 0},
    /* 21 */ {"MultiMeasure",                  27, genus::Text,                       genus::MultiMeasure,                   kNotAPath, kNoIntersection, 0},
    /* 22 */ {"Circle",                        28, genus::Curved,                     genus::Circle,                         5,         3,               0},
    /* 23 */ {"MetaArc",                       66, genus::Curved,                     genus::MetaArc,                        kNotAPath, kNoIntersection, 0},
    /* 24 */ {"SimpleArc",                     67, genus::MetaArc,                    genus::SimpleArc,                      7,         kNoIntersection, 0},
    /* 25 */ {"ArcInterior",                   71, genus::MetaArc,                    genus::ArcInterior,                    7,         kNoIntersection, 0},
    /* 26 */ {"ArcSector",                     68, genus::ArcInterior,                genus::ArcSector,                      7,         kNoIntersection, 0},
    /* 27 */ {"ArcSegment",                    69, genus::ArcInterior,                genus::ArcSegment,                     7,         kNoIntersection, 0},
    /* 28 */ {"UniMeasure",                    33, genus::Measure,                    genus::UniMeasure,                     kNotAPath, kNoIntersection, 0},
    /* 29 */ {"Coordinate",                    34, genus::MultiMeasure,               genus::Coordinate,                     kNotAPath, kNoIntersection, 0},
    /* 30 */ {"Equation",                      35, genus::MultiMeasure,               genus::Equation,                       kNotAPath, kNoIntersection, 0},
    /* 31 */ {"LinearEquation",                36, genus::Equation,                   genus::LinearEquation,                 kNotAPath, kNoIntersection, 0},
    /* 32 */ {"QuadraticEquation",             37, genus::Equation,                   genus::QuadraticEquation,              kNotAPath, kNoIntersection, 0},
    /* 33 */ {"Axis",                          38, genus::Line,                       genus::Axis,                           3,         kNoIntersection, kImageFallsBack},
    /* 34 */ {"CoordSys",                      39, genus::gObject,                    genus::CoordSys,                       kNotAPath, kNoIntersection, 0},
    /* 35 */ {"UnitPoint",                     40, genus::Point,                      genus::UnitPoint,                      kNotAPath, kNoIntersection, kImageFallsBack},
    /* 36 */ {"OriginPoint",                   41, genus::Point,                      genus::Point,                          kNotAPath, kNoIntersection, kImageFallsBack},
    /* 37 */ {"PointLocus",                    42, genus::Path,                       genus::PointLocus,                     6,         kNoIntersection, 0},
    /* 38 */ {"Envelope",                      43, genus::gObject,                    genus::Envelope,                       kNotAPath, kNoIntersection, 0},
    /* 39 */ {"Bisector",                      44, genus::Ray,                        genus::Ray,                            1,         kNoIntersection, kImageFallsBack},
    /* 40 */ {"Intersection",                  45, genus::Point,                      genus::Point,                          kNotAPath, kNoIntersection, kImageFallsBack},
    /* 41 */ {"Parallel",                      46, genus::Line,                       genus::Line,                           2,         kNoIntersection, kImageFallsBack},
    /* 42 */ {"Perpendicular",                 47, genus::Line,                       genus::Line,                           2,         kNoIntersection, kImageFallsBack},
    /* 43 */ {"DistanceMeasure",               48, genus::UniMeasure,                 genus::DistanceMeasure,                kNotAPath, kNoIntersection, 0},
    /* 44 */ {"AngleMeasure",                  49, genus::UniMeasure,                 genus::AngleMeasure,                   kNotAPath, kNoIntersection, 0},
    /* 45 */ {"AreaMeasure",                   50, genus::UniMeasure,                 genus::AreaMeasure,                    kNotAPath, kNoIntersection, 0},
    /* 46 */ {"ScalarMeasure",                 51, genus::UniMeasure,                 genus::ScalarMeasure,                  kNotAPath, kNoIntersection, 0},
    /* 47 */ {"Triangle",                      52, genus::Polygon,                    genus::Polygon,                        4,         kNoIntersection, 0},
    /* 48 */ {"Quadrilateral",                 53, genus::Polygon,                    genus::Polygon,                        4,         kNoIntersection, 0},
    /* 49 */ {"Pentagon",                      54, genus::Polygon,                    genus::Polygon,                        4,         kNoIntersection, 0},
    /* 50 */ {"Hexagon",                       55, genus::Polygon,                    genus::Polygon,                        4,         kNoIntersection, 0},
    /* 51 */ {"IterateMap",                    64, genus::Object,                     genus::IterateMap,                     kNotAPath, kNoIntersection, 0},
    /* 52 */ {"IterateImage",                  65, genus::gObject,                    genus::IterateImage,                   kNotAPath, kNoIntersection, 0},
    /* 53 */ {"PlottedPoint",                  56, genus::Point,                      genus::Point,                          kNotAPath, kNoIntersection, kImageFallsBack},
    /* 54 */ {"Function",                      57, genus::Equation,                   genus::Function,                       kNotAPath, kNoIntersection, 0},
    /* 55 */ {"FunctionPlot",                  58, genus::Path,                       genus::FunctionPlot,                   6,         kNoIntersection, 0},
    /* 56 */ {"CompositeText",                 59, genus::Caption,                    genus::CompositeText,                  kNotAPath, kNoIntersection, 0},
    /* 57 */ {"MetaDerivative",                70, genus::Function,                   genus::Function,                       kNotAPath, kNoIntersection, 0},
    /* 58 */ {"ExactDerivative",               75, genus::MetaDerivative,             genus::Function,                       kNotAPath, kNoIntersection, 0},
    /* 59 */ {"ApproxDerivative",              76, genus::MetaDerivative,             genus::Function,                       kNotAPath, kNoIntersection, 0},
    /* 60 */ {"DataFunction",                  97, genus::Function,                   genus::Function,                       kNotAPath, kNoIntersection, 0},
    /* 61 */ {"ImportedObject",                77, genus::Object,                     genus::ImportedObject,                 kNotAPath, kNoIntersection, 0},
    /* 62 */ {"ImportedPicture",               78, genus::ImportedObject,             genus::ImportedPicture,                kNotAPath, kNoIntersection, 0},
    /* 63 */ {"Drawing",                       98, genus::ImportedPicture,            genus::Drawing,                        kNotAPath, kNoIntersection, 0},
    /* 64 */ {"ScalarParameter",               79, genus::ScalarMeasure,              genus::ScalarParameter,                kNotAPath, kNoIntersection, 0},
    /* 65 */ {"DistanceParameter",             80, genus::DistanceMeasure,            genus::DistanceParameter,              kNotAPath, kNoIntersection, 0},
    /* 66 */ {"AngleParameter",                81, genus::AngleMeasure,               genus::AngleParameter,                 kNotAPath, kNoIntersection, 0},
    /* 67 */ {"Table",                         82, genus::Object,                     genus::Table,                          kNotAPath, kNoIntersection, kImageFallsBack},
    /* 68 */ {"UserEditableTable",             83, genus::Table,                      genus::UserEditableTable,              kNotAPath, kNoIntersection, kImageFallsBack},
    /* 69 */ {"FixedEntryTable",               84, genus::Table,                      genus::FixedEntryTable,                kNotAPath, kNoIntersection, kImageFallsBack},
    /* 70 */ {"CustomTransformedPointImage",   89, genus::Point,                      genus::Point,                          kNotAPath, kNoIntersection, 0},
    /* 71 */ {"CustomTransformedPathImage",    90, genus::PointLocus,                 genus::PointLocus,                     6,         kNoIntersection, 0},
    /* 72 */ {"CustomTransformedPictureImage", 91, genus::gObject,                    genus::CustomTransformedPictureImage,  kNotAPath, kNoIntersection, 0},
    /* 73 */ {"OrnamentalMarker",              94, genus::Object,                     genus::OrnamentalMarker,               kNotAPath, kNoIntersection, 0},
    /* 74 */ {"AngleMarker",                   95, genus::OrnamentalMarker,           genus::AngleMarker,                    kNotAPath, kNoIntersection, 0},
    /* 75 */ {"PathMarker",                    96, genus::OrnamentalMarker,           genus::PathMarker,                     kNotAPath, kNoIntersection, 0},
    /* 76 */ {"ParametricPlot",                99, genus::PointLocus,                 genus::PointLocus,                     6,         kNoIntersection, 0},
    /* 77 */ {"",                              60, genus::Segment,                    genus::DistanceMeasure,                kNotAPath, 0,               0},
    /* 78 */ {"",                              61, genus::Circle,                     genus::CircleInt,                      kNotAPath, 3,               0},
    /* 79 */ {"",                              62, genus::Circle,                     genus::Interior,                       kNotAPath, 3,               0},
    /* 80 */ {"",                              63, genus::TransformablePath,          genus::TransformableNonPath,           kNotAPath, kNoIntersection, 0},
    /* 81 */ {"",                              72, genus::CircleOrCircleInt,          genus::MetaArc,                        kNotAPath, 3,               0},
    /* 82 */ {"",                              73, genus::CircleOrInterior,           genus::ArcInterior,                    kNotAPath, 3,               0},
    /* 83 */ {"",                              74, genus::Polygon,                    genus::ArcInterior,                    kNotAPath, kNoIntersection, 0},
    /* 84 */ {"",                              85, genus::FunctionPlot,               genus::PointLocus,                     kNotAPath, kNoIntersection, 0},
    /* 85 */ {"",                              86, genus::Circle,                     genus::SimpleArc,                      kNotAPath, kNoIntersection, 0},
    /* 86 */ {"",                              87, genus::CircleOrSimpleArc,          genus::Straight,                       kNotAPath, kNoIntersection, 0},
    /* 87 */ {"",                              88, genus::PlotOrLocus,                genus::CircleArcOrStraight,            kNotAPath, kNoIntersection, 0},
    /* 88 */ {"",                              92, genus::TransformableObject,        genus::ImportedPicture,                kNotAPath, kNoIntersection, 0},
    /* 89 */ {"",                              93, genus::Ray,                        genus::Segment,                        kNotAPath, 1,               0},
    /* 90 */ {"",                             100, genus::Point,                      genus::Path,                           kNotAPath, kNoIntersection, 0},
};
// clang-format on

constexpr StoredIdMap<kGenusStoredIdLimit> kGenusOfStoredId(kGenera, kNoGenus);

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it. A row holds its own values and inherits none from its parent: `Triangle` has path family 4
// like `Polygon`, but no intersection family where `Polygon` has 4, and `Axis` has path family 3
// where `Line` has 2. A caller that wants an ancestor's value has to climb through `parent`
// itself. Code that uses the result without a null test, as commonGenus and imageGenus do, first
// has to know that the number is in range.
const GenusRec* genusRecord(GenusId genus) {
    // Both ends are tested because the number is signed. The parent of `No` is -1, so a walk that
    // climbs one step too far gets null here instead of a read in front of the table. The markers
    // 92, 93 and 94 lie past the last row, 90, and get null too. The upper limit is the table size
    // and not kGenusCount, since genusIsA needs the rows 77 to 90 to find the two members of a
    // union.
    if (genus < 0 || genus >= kGenusTableSize)
        return nullptr;
    // The number is used as the index directly, so a row's position decides which genus it
    // describes; the numbers in front of the rows are comments that the compiler does not compare.
    // An extra row fails to compile, but with one row too few the later rows move up and the last
    // is filled with zeros and a null name. A new ordinary genus has to stand before the unions,
    // after its parent, which moves the union numbers, kGenusCount, kFirstGenusUnion and
    // kGenusTableSize together. Existing stored ids can stay as they are.
    return &kGenera[genus];
}

// The 91 rows use 91 of the 101 ids; 20 to 22, 24 to 26 and 29 to 32 belong to no row. So 23 gives
// `Action`, genus 20, while the id 20 gives kNoGenus and not the genus with that number. Union ids
// are answered as well: 60 gives `SegmentOrDistanceMeasure`, number 77. A caller that needs an
// ordinary genus therefore has to test the result with isGenusId, which turns down both the unions
// and kNoGenus.
GenusId genusFromStoredId(std::int32_t storedId) {
    // The map was given kNoGenus for the gaps because `No` is a real genus with a row and the
    // stored id 0, so it could not signal a missing one. kNoGenus is 92, past the table:
    // genusRecord gives null for it, genusIsA answers false and imageGenus hands it back. The
    // stored id 92 is something else, the union `TransformableOrPicture` with number 88, so ids
    // and genus numbers must not be mixed. A row with an id above 100 would need a larger
    // kGenusStoredIdLimit.
    return kGenusOfStoredId.find(storedId);
}

// Each row has a stored id of its own, so the numbers 0 to 90 survive storing and reading:
// `ArcInterior`, 25, is stored as 71 and read back as 25. Two rows with the same id would break
// this, since one id can lead back to one genus only. kNoGenus also returns as itself, by way of
// 102. The markers 93 and 94 become 102 too and read back as kNoGenus, so their difference is
// lost.
std::int32_t genusStoredId(GenusId genus) {
    // Going through genusRecord keeps the range test in one place. Indexing the table here with a
    // marker such as kGenusOfFirstParentImage, 93, would read past its 91 rows.
    const GenusRec* record = genusRecord(genus);
    // The answer for a number without a row is 102, outside the readable ids 0 to 100, so it
    // cannot be taken for the id of a row. A 0 would not do, because it reads back as `No`. There
    // is no other sign of failure: a caller that must not write such an id has to compare the
    // result with kUnstorableGenusId.
    return record ? record->storedId : kUnstorableGenusId;
}

}  // namespace trellion
