// The line form of a straight: segments, rays, lines and axes hold it first
// in their kind data, and the intersection routines take it.
#pragma once

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/paths/path_types.h"

namespace trellion {

// Straight types: the base genus of a straight (no end, an end at P1, ends at
// P1 and P2).
enum StraightType : int {
    kLineStraight = 12,
    kRayStraight = 13,
    kSegmentStraight = 14,
};

struct StraightLine {
    DPoint p1;
    DPoint p2;
    double dx = 0;
    double dy = 0;
    // dy / dx; infinite for a vertical line, so that what divides by it finds
    // a vertical line rather than a stale value.
    double slope = 0;
};

void setLineFromPoints(StraightLine& line, DPoint p1, DPoint p2);

inline DPoint pointAlongLine(const StraightLine& line, double t) {
    return DPoint{line.p1.x + t * line.dx, line.p1.y + t * line.dy};
}

// The parameter interval over which P1 + t·(dx, dy) lies in the rectangle,
// ordered low to high; false when the line misses it. A vertical line passes
// for left < x ≤ right, a horizontal one for top < y ≤ bottom.
bool clipStraightToRect(const StraightLine& line, const Rect16& rect, ParameterRange& out);

}  // namespace trellion
