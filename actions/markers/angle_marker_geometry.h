// The geometry of an angle marker: which angle its construction marks, the
// sweep drawn clockwise on screen, the quadrant box, the hit sector and the
// label anchor, and its 12-byte stored element. Pure maths: the kind's table
// entries (angle_marker_kind.cpp) feed it locations and style metrics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/constraints/constraint.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct AngleMarkerData {
    std::int32_t arcCount = 1;
    std::int32_t showArrow = 0;
    DPoint vertex;
    double startAngle = 0;
    double endAngle = 0;
    // Positive turns clockwise on screen from the first ray to the second.
    double sweep = 0;
    double startPseudoAngle = 0;
    double endPseudoAngle = 0;
    std::int32_t isRightAngle = 0;
    double innerRadius = 0;
    double ringGap = 0;
};

inline constexpr int kMaxAngleMarkerArcs = 4;

double angleMarkerOuterRadius(const AngleMarkerData& data);

// Lays the marker out for construction 116..119 from the first point, the
// vertex and the second point; false when the angle is degenerate (the
// fields then keep their values). Sets the box on success.
bool layOutAngleMarker(AngleMarkerData& data, ConstraintId construction, DPoint first,
                       DPoint vertex, DPoint second, Rect16& box);

// Whether the marker's sweep is a whole turn (reflex marker of one ray).
bool isFullTurnMarker(const AngleMarkerData& data);

// The whole sector of the outer radius.
bool angleMarkerHit(const AngleMarkerData& data, DPoint point);
bool angleMarkerMeetsRectangle(const AngleMarkerData& data, const Rect16& rect);

// On the bisector of the drawn sweep, at the outer radius or at half the
// inner one; answers whether it used half the inner radius.
bool angleMarkerBisectorPoint(const AngleMarkerData& data, bool atOuterArc, Point16& out);

// Colour, size and opacity; line width once it draws arcs; never a pattern.
int angleMarkerStyleFlags(std::int32_t arcCount);

// u16 arcs, u16 arrow (0/1), two u16 zeros, u32 0x00FEFEFE.
inline constexpr std::size_t kAngleMarkerElementSize = 12;
void writeAngleMarkerElement(const AngleMarkerData& data, std::uint8_t* out);
// Defaults 1 and 0 first; a short element is damaged (40). Counts above 4
// read as 4.
int readAngleMarkerElement(AngleMarkerData& data, const std::uint8_t* in, std::size_t length);

}  // namespace trellion
