// The path protocol: 17 operations per path family, chosen by the genus
// table's path-method column. Everything that places a point on a path,
// measures along it or samples it goes through these tables.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/paths/path_types.h"
#include "model/paths/random_placement.h"
#include "model/paths/straight_line.h"
#include "model/paths/straight_path.h"

namespace trellion {

struct GObj;
struct RecordTransfer;

// Receives a crossing of a path with a straight piece: the point, its
// position along the piece, the path's parameter there and the path's piece
// index (−1 for none).
using IntersectionSink = void (*)(void* buffer, DPoint point, double pieceParameter,
                                  double pathParameter, int pathPiece);

struct PathEvaluator {
    void (*acquire)(GObj* path);
    void (*release)(GObj* path);
    // The point and derivative at t; whether t lies on the path.
    bool (*evaluate)(GObj* path, double t, DPoint& point, DPoint& derivative);
    void (*intersectSegment)(GObj* path, const StraightLine& piece, IntersectionSink sink,
                             void* buffer);
    void (*sampleSegments)(GObj* path, PathPieceCallback callback, void* user);
    double (*mapParameter)(GObj* path, int piece, double fraction);
};

struct PathMethods {
    std::int16_t wordCount;  // 32-bit words of a point's stored position
    bool (*pointAtParameter)(GObj* path, double t, DPoint& point);             // 1
    void (*placePointOnPath)(GObj* path, GObj* point);                         // 2
    PathPoint (*randomPointOnPath)(GObj* path, const RandomRequest& request);  // 3
    PathPoint (*projectOntoPath)(GObj* path, DPoint point);                    // 4
    ParameterRange (*parameterRange)(GObj* path, const Rect16* visible);       // 5
    ParameterRange (*keepParameterInRange)(GObj* path, double* parameter);     // 6
    int (*samplePath)(GObj* path, int n, ParameterRange range, PathSampleCallback callback,
                      void* user);                                                 // 7
    int (*streamPathPosition)(RecordTransfer& transfer, GObj* point, int family);  // 8
    PathShape (*pathShape)(GObj* path);                                            // 9
    double (*lengthBetween)(GObj* path, ParameterRange range);                     // 10
    PathPosition (*parameterToPosition)(GObj* path, double t);                     // 11
    OrderedSpan (*orderedSpan)(GObj* path, double t0, double t1);                  // 12
    double (*parameterToFraction)(GObj* path, double t);                           // 13
    double (*positionToFraction)(GObj* path, const PathPosition& position);        // 14
    double (*pointToFraction)(GObj* path, DPoint point, DPoint& nearest);          // 15
    // With a fraction: the point and a status (on, off, out of range); with
    // null: the range of fractions.
    int (*pointAtFraction)(GObj* path, const double* fraction, DPoint& point,
                           ParameterRange* range);      // 16
    const PathEvaluator* (*pathEvaluator)(GObj* path);  // 17
};

// The family's table; null for a number that is no family. The locus
// family's slots stay empty until its kinds fill them.
const PathMethods* pathMethodsOfFamily(int family);
// By the object's genus; null when the genus is no path.
const PathMethods* pathMethodsOf(const GObj* path);
// For the kinds that supply a family's slots at start-up (axes, loci).
PathMethods& pathMethodsForSetup(int family);
void resetPathMethods();

// A point's stored position on its path (its construction data) and the
// stream of it, which checks the family's word count on reading.
PathPosition pointPathPosition(const GObj* point, int family);
bool setPointPathPosition(GObj* point, int family, const PathPosition& position);
int streamPathPosition(RecordTransfer& transfer, GObj* point, int family);

}  // namespace trellion
