// The geometry record that circles and circle interiors share, their hit and
// marquee tests and their constructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/kinds/transform_math.h"
#include "model/paths/straight_line.h"

namespace trellion {

struct CircleGeometry {
    DPoint centre;
    double radius = 0;
    Point16 screenCentre;
    std::int16_t screenRadius = 0;
};

// Rounds the screen centre and radius (clamped to ±30000) and answers the
// screen box, screen centre ± screen radius (clamped likewise).
Rect16 refreshCircleBox(CircleGeometry& circle);

// Whether a press hits a circle's outline. `tolerance` is the pick tolerance
// divided by the zoom; penWidth the whole pen width. The squares are taken in
// 64 bits: screen values reach ±30000.
bool circleOutlineHit(Point16 centre, Point16 press, int radius, int penWidth, double tolerance);

// Whether a press lies inside a circle interior: its squared distance from
// the screen centre is below the whole part of r².
bool circleInteriorHit(const CircleGeometry& circle, Point16 press);

// Whether a marquee rectangle meets the disc; an outline is not met by a
// rectangle that lies wholly inside it.
bool circleMeetsRect(const Rect16& rect, Point16 centre, int radius, bool outline);

// Constructions; each answers whether the circle is defined.
bool circleFromTwoPoints(CircleGeometry& circle, DPoint centre, DPoint onCircle);
bool circleByRadiusOfStraight(CircleGeometry& circle, DPoint centre, const StraightLine& segment);
// A measured distance in the document's length unit; it must be finite and
// above 0.
bool circleByMeasuredRadius(CircleGeometry& circle, DPoint centre, bool measureDefined,
                            double value);

// The image under a transformation: the centre as a point, the radius as a
// length, made positive (a dilation by a negative factor reverses it).
void transformCircle(CircleGeometry& image, const CircleGeometry& preImage, TransformMath math,
                     const void* params);

// Centre and radius as three doubles.
inline constexpr std::size_t kCirclePositionRecordSize = 24;
void writeCirclePositionRecord(const CircleGeometry& circle, std::uint8_t* out);
int readCirclePositionRecord(CircleGeometry& circle, const std::uint8_t* record,
                             std::size_t length);

}  // namespace trellion
