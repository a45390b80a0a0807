// The directions that leave a point object along the straights through it
// and the sides of polygons at it: what an angle marker may span.
#pragma once

#include <vector>

#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

// Side codes: for a straight 0 forward along its direction vector, 1
// backward; for a polygon +k toward the vertex after vertex k, -k toward the
// one before it (k counted from 1).
struct DirectionRecord {
    double angle = 0;  // radians, 0 east, a quarter turn south
    GObj* owner = nullptr;
    int code = 0;
};

inline constexpr int kStraightForward = 0;
inline constexpr int kStraightBackward = 1;

// The straight's directions at a point on it: lines both ways, rays and
// segments only away from their ends.
void straightDirectionsAt(GObj* straight, DPoint at, std::vector<DirectionRecord>& out);
// Every defined, shown straight and polygon whose box holds the point.
std::vector<DirectionRecord> directionsAtPoint(GObj* point);

// The nearest direction below the angle and the nearest at or above it, each
// moved by whole turns next to it; true when both exist and differ.
bool neighbourDirections(const std::vector<DirectionRecord>& directions, double angle,
                         DirectionRecord* below, DirectionRecord* above);

// The parameter of the foot of the point on the straight's line (0 at P1,
// 1 at P2), unclamped.
double straightParameterOf(GObj* straight, DPoint at);

// Whether the location lies on the straight (within its extent).
bool liesOnStraight(GObj* straight, DPoint at, double* parameter);

}  // namespace trellion
