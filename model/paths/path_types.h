// What every path family shares: the family numbers of the genus table's
// path-method column, the shapes, the stored position of a point on a path,
// parameter ranges and the sampling callback.
#pragma once

#include <cstdint>

#include "core/math_constants.h"
#include "model/objects/dpoint.h"

namespace trellion {

enum PathFamily : std::int32_t {
    kSegmentPath = 0,
    kRayPath = 1,
    kLinePath = 2,
    kAxisPath = 3,
    kPolygonPath = 4,
    kCirclePath = 5,
    kLocusPath = 6,
    kArcPath = 7,
};
inline constexpr int kPathFamilyCount = 8;

// 32-bit words of a point's stored position on a path of the family; 0 for a
// number that is no family.
inline constexpr int pathPositionWordCount(int family) {
    if (family < 0 || family >= kPathFamilyCount) {
        return 0;
    }
    return family == kPolygonPath || family == kCirclePath ? 4 : 2;
}

enum PathShape : std::int32_t {
    kClosedPath = 0,
    kTwoEndedPath = 1,
    kOneEndedPath = 2,
    kEndlessPath = 3,
};

// Where a point lies on its path, kept between recomputes and in documents.
// Straights, arcs and loci keep the parameter; a circle the unit vector of
// the angle (parameter = cosine, sine); a polygon the fraction along one edge
// (parameter) and that edge.
struct PathPosition {
    double parameter = 0;
    double sine = 0;
    std::int32_t edge = 0;
    friend bool operator==(const PathPosition&, const PathPosition&) = default;
};

struct ParameterRange {
    double low = 0;
    double high = 0;
    friend bool operator==(const ParameterRange&, const ParameterRange&) = default;
};

// Called once per sample with the parameter and the point; the last answer
// is what sampling returns.
using PathSampleCallback = int (*)(void* user, double parameter, DPoint point, int onPath);

// Receives one straight piece of a path: its ends, their parameters, its index.
using PathPieceCallback = void (*)(void* user, DPoint start, double startParameter, DPoint end,
                                   double endParameter, int piece);

// The ordered form of two parameters and the length between them.
struct OrderedSpan {
    ParameterRange range;
    double length = 0;
    bool forward = false;
};

// Statuses of pointAtFraction.
inline constexpr int kFractionOnPath = 0;
inline constexpr int kFractionOffPath = 1;
inline constexpr int kFractionOutOfRange = 2;

// A draw of the shared generator as a value in [0, 1].
double nextRandomUnit();

}  // namespace trellion
