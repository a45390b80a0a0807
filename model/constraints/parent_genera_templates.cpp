// The parent-genera templates, one per construction whose parents are known
// exactly; a template is numbered by its construction. Constructions that take
// parents of many shapes (calculations, captions, loci, tables, plots, most
// measurements) are stored with kNoParentCheck and have no row here.
#include <array>

#include "model/constraints/parent_genera.h"

namespace trellion {

namespace {

namespace g = genus;

constexpr std::int32_t kAny = kAnyGenusCode;
constexpr std::int32_t kEither = kEitherCode;
constexpr std::int32_t kRepeat = kRepeatCode;

// Codes after the last given one are 0, the end.
using Codes = std::array<std::int32_t, 8>;

struct Row {
    ConstraintId constraint;
    Codes codes;
};

// clang-format off
constexpr Row kTemplates[] = {
    // The midpoint of a segment.
    {constraint::Midpoint,                 {g::Segment}},
    // Two points: the ends, or the centre and a point on the circle.
    {constraint::Segment,                  {g::Point, g::Point}},
    {constraint::CircleFromTwoPoints,      {g::Point, g::Point}},
    {constraint::Line,                     {g::Point, g::Point}},
    {constraint::Ray,                      {g::Point, g::Point}},
    // The centre, and a segment or a distance giving the radius.
    {constraint::CircleByRadius,           {g::Point, kEither, g::Segment, g::DistanceMeasure}},
    // Through a point, along or across a straight.
    {constraint::Perpendicular,            {g::Point, g::Straight}},
    {constraint::Parallel,                 {g::Point, g::Straight}},
    // Three points, the vertex in the middle.
    {constraint::AngleBisector,            {g::Point, g::Point, g::Point}},
    {constraint::MeasurementAngle,         {g::Point, g::Point, g::Point}},
    {constraint::AngleMarker_Simple,       {g::Point, g::Point, g::Point}},
    {constraint::AngleMarker_Reflex,       {g::Point, g::Point, g::Point}},
    {constraint::AngleMarker_CCW,          {g::Point, g::Point, g::Point}},
    {constraint::AngleMarker_CW,           {g::Point, g::Point, g::Point}},
    {constraint::Arc3Points,               {g::Point, g::Point, g::Point}},
    // Any number of vertices.
    {constraint::PolygonFromPoints,        {kRepeat, g::Point}},
    // Two straights; a straight and a circle or arc; two circles or arcs.
    {constraint::Intersection,             {g::Straight, g::Straight}},
    {constraint::Intersection1,            {g::Straight, g::CircleCircleIntOrMetaArc}},
    {constraint::Intersection2,            {g::Straight, g::CircleCircleIntOrMetaArc}},
    {constraint::CircleIntersection1,      {g::CircleCircleIntOrMetaArc, g::CircleCircleIntOrMetaArc}},
    {constraint::CircleIntersection2,      {g::CircleCircleIntOrMetaArc, g::CircleCircleIntOrMetaArc}},
    {constraint::InterRayPolgon_C,         {g::Straight, g::Polygon}},
    // The interior of a circle.
    {constraint::CircleInterior,           {g::Circle}},
    // Transformations: the pre-image, then what the transformation is made of.
    {constraint::TranslateVector,          {kAny, g::Point, g::Point}},
    {constraint::TranslateFixXFixY,        {kAny}},
    {constraint::TranslateFixXMeasureY,    {kAny, g::DistanceMeasure}},
    {constraint::TranslateMeasureXFixY,    {kAny, g::DistanceMeasure}},
    {constraint::TranslateMeasureXMeasureY, {kAny, g::DistanceMeasure, g::DistanceMeasure}},
    {constraint::TranslateFixDistFixAngle, {kAny}},
    {constraint::TranslateFixDist3PtAngle, {kAny, g::Point, g::Point, g::Point}},
    {constraint::TranslateFixDistMeasureAngle, {kAny, g::AngleMeasure}},
    {constraint::TranslateFixDistAngleMarker, {kAny, g::AngleMarker}},
    {constraint::TranslateMeasureDistFixAngle, {kAny, g::DistanceMeasure}},
    {constraint::TranslateMeasureDist3PtAngle, {kAny, g::Point, g::Point, g::Point, g::DistanceMeasure}},
    {constraint::TranslateMeasureDistMeasureAngle, {kAny, g::DistanceMeasure, g::AngleMeasure}},
    {constraint::TranslateMeasureDistAngleMarker, {kAny, g::DistanceMeasure, g::AngleMarker}},
    // Rotations and dilations: the pre-image and the centre first.
    {constraint::Rotate,                   {kAny, g::Point}},
    {constraint::Rotate3,                  {kAny, g::Point, g::Point, g::Point, g::Point}},
    {constraint::RotateMeasureAngle,       {kAny, g::Point, g::AngleMeasure}},
    {constraint::RotateAngleMarker,        {kAny, g::Point, g::AngleMarker}},
    {constraint::DilateFixFactor,          {kAny, g::Point}},
    {constraint::Dilate2SegRatio,          {kAny, g::Point, g::Segment, g::Segment}},
    {constraint::Dilate3PtRatio,           {kAny, g::Point, g::Point, g::Point, g::Point}},
    {constraint::DilateMeasureFactor,      {kAny, g::Point, g::ScalarMeasure}},
    // The pre-image and the mirror.
    {constraint::Reflect,                  {kAny, g::Straight}},
    // The length of a segment.
    {constraint::MeasurementLength,        {g::Segment}},
    // An axis through the origin and the unit point; the axis of a unit circle.
    {constraint::AxisInternalDist,         {g::Point, g::Point}},
    {constraint::AxisUnitCircle,           {g::Circle}},
    // The centre (a circle or a point) and the two ends.
    {constraint::ArcOnCircle,              {kEither, g::Circle, g::Point, g::Point, g::Point}},
    {constraint::ArcAroundPoint,           {kEither, g::Circle, g::Point, g::Point, g::Point}},
    // The interior of an arc.
    {constraint::ArcSector,                {g::SimpleArc}},
    {constraint::ArcSegment,               {g::SimpleArc}},
};
// clang-format on

constexpr std::array<Codes, kConstraintCount> byNumber() {
    std::array<Codes, kConstraintCount> table{};
    for (const Row& row : kTemplates) {
        table[static_cast<std::size_t>(row.constraint)] = row.codes;
    }
    return table;
}

constexpr std::array<Codes, kConstraintCount> kByNumber = byNumber();

}  // namespace

std::span<const std::int32_t> parentGeneraTemplate(std::uint16_t number) {
    if (number == kNoParentCheck || number >= kConstraintCount) {
        return {};
    }
    return kByNumber[number];
}

}  // namespace trellion
