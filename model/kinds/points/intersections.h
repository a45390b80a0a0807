// The closed-form intersections of straights, circles, arcs and polygons.
// Each answers whether the asked-for intersection exists and writes its out
// point only when it does; which of two crossings is meant is chosen by a
// side of +1 or −1.
#pragma once

#include "model/objects/dpoint.h"
#include "model/kinds/shapes/arc_geometry.h"
#include "model/kinds/shapes/circle_geometry.h"
#include "model/kinds/shapes/polygon_geometry.h"
#include "model/paths/straight_line.h"

namespace trellion {

// A circle, or an arc (sector or segment) for the angular-extent test. An
// arc's direction picks the crossing; circles and interiors count as +1.
struct CircleLike {
    DPoint centre;
    double radius = 0;
    bool isArc = false;
    int sideDirection = 1;
    double startPseudo = 0;
    double endPseudo = 0;
};

CircleLike circleLikeOf(const CircleGeometry& circle);
CircleLike circleLikeOf(const ArcGeometry& arc, ArcForm form);

// The line form of an arc through three collinear points: the segment from
// its first end to its second. False for curved arcs and for interiors.
bool straightOrChord(const ArcGeometry& arc, ArcForm form, StraightLine& line);

// The positions of a crossing along A and along B.
struct LinePositions {
    double onA = 0;
    double onB = 0;
};

// The crossing of A and B within both types' extents (a segment's ends and a
// ray's start included, with a little slack); the point lies on A. Nearly
// parallel lines (|h| < 1e-8) do not meet.
bool intersectLines(const StraightLine& a, const StraightLine& b, StraightType typeOfB,
                    StraightType typeOfA, DPoint& point, LinePositions* positions);

// The first crossing of the ray from P1 through P2 with the polygon's edges,
// not counting one at P1 itself. `screenBox` is the polygon's.
bool intersectLinePolygon(const StraightLine& ray, const PolygonGeometry& polygon,
                          const Rect16& screenBox, DPoint& point);

// The position along the line and the angle about the centre in [0, 2π).
struct CirclePositions {
    double onLine = 0;
    double angle = 0;
};

// Side +1 takes the crossing with the smaller position along the line, −1 the
// larger (the other way round for an arc of direction −1); a line within
// 0.0002 of tangency touches once, for both sides.
bool intersectStraightCircle(CirclePositions* positions, const StraightLine& line,
                             const CircleLike& circle, StraightType typeOfLine, int side,
                             DPoint& point);

// Side +1 takes the crossing on the left of the direction from the first
// centre to the second as seen on the screen, −1 the one on the right.
bool intersectCircles(const CircleLike& first, const CircleLike& second, int side, DPoint& point);

// The side rule of the constructions: the asked-for side, then the other
// when that crossing does not exist.
bool intersectStraightCircleEitherSide(const StraightLine& line, StraightType typeOfLine,
                                       const CircleLike& circle, int side, DPoint& point);
bool intersectCirclesEitherSide(const CircleLike& first, const CircleLike& second, int side,
                                DPoint& point);

// Whether a computed intersection is the existing point (within a squared
// distance of 1e-8).
bool sameIntersectionPoint(DPoint computed, DPoint existing);

// Whether A and B share an end point (exact coordinates; a ray's only end is
// P1); the other defining points of B and A come with it.
bool sharedEndpoint(const StraightLine& a, StraightType typeOfA, const StraightLine& b,
                    StraightType typeOfB, DPoint& shared, DPoint& otherOfB, DPoint& otherOfA);

}  // namespace trellion
