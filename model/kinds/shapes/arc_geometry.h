// The geometry record that arcs and arc interiors share. An arc through
// three collinear points is a straight arc (direction 0), drawn as the
// segment between its ends; it keeps its two ends in the first four numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/kinds/transform_math.h"

namespace trellion {

enum class ArcForm { Arc, Sector, Segment };

struct ArcGeometry {
    double centreX = 0;  // a straight arc: P1.x
    double centreY = 0;  // P1.y
    double radius = 0;   // P2.x
    // Radians, the point at a being (cx + r·cos a, cy + r·sin a): clockwise on
    // the screen.
    double startAngle = 0;  // a straight arc: P2.y
    double endAngle = 0;
    // +1, or −1 when the path parameter runs from the end angle back to the
    // start angle; 0 for a straight arc.
    std::int32_t direction = 0;
    DPoint startPoint;
    DPoint endPoint;
    Point16 screenCentre;
    std::int16_t screenRadius = 0;
    Point16 screenStart;
    Point16 screenEnd;
    // Pseudo-angles of the ends about the centre, in [0, 8); the end one has
    // 8 added when it would be below the start one.
    double startPseudo = 0;
    double endPseudo = 0;
    std::int32_t cacheStamp = 0;  // the compute count of the cached lengths
    double sweep = 0;
    double arcLength = 0;
    double edgeLength = 0;  // 0 for an arc, r for a sector, half the chord for a segment
    double totalLength = 0;
    double f1 = 0;  // the parameters where the curved part starts and ends
    double f2 = 1;
};

inline bool isStraightArc(const ArcGeometry& arc) {
    return arc.direction == 0;
}
inline DPoint arcCentre(const ArcGeometry& arc) {
    return DPoint{arc.centreX, arc.centreY};
}
inline DPoint straightArcStart(const ArcGeometry& arc) {
    return DPoint{arc.centreX, arc.centreY};
}
inline DPoint straightArcEnd(const ArcGeometry& arc) {
    return DPoint{arc.radius, arc.startAngle};
}

// With recomputeEnds the end points follow the angles first. Sets the screen
// values, pseudo-angles, sweep and arc length and the screen box; false when
// the arc cannot be shown (a coordinate beyond ±30000, or an end at the
// centre), which makes it undefined.
bool refreshArcGeometry(ArcGeometry& arc, bool recomputeEnds, ArcForm form, Rect16& box);

// The edge length, total length and f1, f2, when the compute count changed.
void arcRefreshCache(ArcGeometry& arc, ArcForm form, std::int32_t computeCount);

// A point at the centre counts as inside.
bool angleInArc(DPoint point, DPoint centre, double startPseudo, double endPseudo);

// Constructions; each answers whether the result is defined and sets the box.
// The arc on a circle (or around a centre) from A to B, B moved onto the
// circle through A.
bool arcOnCircle(ArcGeometry& arc, DPoint centre, DPoint a, DPoint b, Rect16& box);
// The arc from A through M to B; straight when the points are collinear or
// the circle too large.
bool arcThroughPoints(ArcGeometry& arc, DPoint a, DPoint m, DPoint b, Rect16& box);
// A sector or segment bounded by an arc; a straight arc has no interior.
bool arcInteriorOfArc(ArcGeometry& interior, const ArcGeometry& arc, ArcForm form, Rect16& box);

// The image under a transformation: the centre as a point, the radius as a
// length and both angles as directions. A reversing transformation exchanges
// the ends and the direction; a radius that comes out negative is made
// positive and turns both angles by π.
bool transformArc(ArcGeometry& image, const ArcGeometry& preImage, ArcForm form, TransformMath math,
                  const void* params, bool reversesOrientation, Rect16& box);

// Hit tests; `tolerance` is the pick tolerance divided by the zoom.
bool arcHit(const ArcGeometry& arc, ArcForm form, Point16 press, double penWidth, double tolerance);
bool arcInteriorEdgeHit(const ArcGeometry& arc, ArcForm form, Point16 press, double penWidth,
                        double tolerance);
bool arcMeetsRect(const ArcGeometry& arc, ArcForm form, const Rect16& rect);

// Centre, radius, both angles and the direction: 16 bits in documents (42
// bytes), 32 bits in memory copies (48 bytes).
inline constexpr std::size_t kArcPositionRecordSize = 42;
inline constexpr std::size_t kArcMemoryRecordSize = 48;
std::size_t writeArcPositionRecord(const ArcGeometry& arc, std::uint8_t* out, bool memoryCopy);
int readArcPositionRecord(ArcGeometry& arc, const std::uint8_t* record, std::size_t length,
                          bool memoryCopy);

}  // namespace trellion
