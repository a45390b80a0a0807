/*
 * Gives each path family a table of functions through which callers can place, project, sample,
 * measure and intersect on a path without knowing its shape. The small adapters fetch the shape's
 * data from the object and pass it to the geometry functions; polygon and arc adapters refresh the
 * object's cache first. pathMethodsOf picks the table from the genus, after checking that the
 * object's kind fits. The tables are shared, changeable state: setup code may fill entries in, and
 * resetPathMethods rebuilds them. The last functions keep a point's path position as words in its
 * construction list.
 */
#include "model/paths/path_methods.h"

#include <array>
#include <limits>

#include "core/memory/list_arena.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/intersections.h"
#include "model/kinds/position_record.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"
#include "model/paths/arc_path.h"
#include "model/paths/circle_path.h"
#include "model/paths/ordered_span.h"
#include "model/paths/path_position_record.h"
#include "model/paths/polygon_path.h"

namespace trellion {
namespace {

// The result points into the object's own line data, so it must not outlive the object; the
// adapters build it afresh for each call.
StraightPath straightPathOf(GObj* obj) {
    return StraightPath{&straightData(obj).line, straightTypeOf(obj), obj->defined != 0,
                        obj->preview != 0, obj->screenBox};
}

// Dereferences without a test, so the path must be one for which pathMethodsOf finds a table, as
// it is when the call came through that table.
const PathMethods& methodsOf(GObj* path) {
    return *pathMethodsOf(path);
}

// The shared defaults.

void placeByParameter(GObj* path, GObj* point) {
    // The family decides how the point's stored words are read back, so it comes from the path and
    // not from the point.
    const int family = genusRecord(path->genus)->pathFamily;
    DPoint location;
    const bool onPath = methodsOf(path).pointAtParameter(
        path, pointPathPosition(point, family).parameter, location);
    // The location is written even when the parameter is off the path; the defined flag alone
    // tells the two cases apart.
    pointData(point).location = location;
    point->defined = onPath ? 1 : 0;
}

// A null parameter asks for the range only. A value outside the range is not clamped to the nearer
// limit but replaced by the parameter of a random point, drawn with the current visible rectangle.
ParameterRange keepInRangeDefault(GObj* path, double* parameter) {
    const PathMethods& methods = methodsOf(path);
    const ParameterRange range = methods.parameterRange(path, nullptr);
    if (parameter != nullptr && (*parameter < range.low || *parameter > range.high)) {
        *parameter =
            methods.randomPointOnPath(path, RandomRequest{true, currentVisibleRect()}).parameter;
    }
    return range;
}

// For families whose position is the parameter alone; the other two fields stay zero.
// positionParameter is the way back.
PathPosition parameterAsPosition(GObj*, double t) {
    return PathPosition{t, 0, 0};
}

double positionParameter(GObj*, const PathPosition& position) {
    return position.parameter;
}

// Serves as the fraction conversion where parameter and fraction are the same number, so no
// scaling is needed.
double parameterItself(GObj*, double t) {
    return t;
}

// Goes through the path's own table, so one function serves the straight, polygon and arc
// families, whose projected parameter is already the fraction.
double projectedParameter(GObj* path, DPoint point, DPoint& nearest) {
    const PathPoint projected = methodsOf(path).projectOntoPath(path, point);
    nearest = projected.point;
    return projected.parameter;
}

PathShape closedShape(GObj*) {
    return kClosedPath;
}

// The visible rectangle is ignored because these paths are bounded: their range is the same
// wherever the view is.
ParameterRange unitRange(GObj*, const Rect16*) {
    return ParameterRange{0, 1};
}

// Straights: families 0 to 3.

bool straightPointAt(GObj* path, double t, DPoint& point) {
    return straightPointAtParameter(straightPathOf(path), t, point);
}

PathPoint straightRandom(GObj* path, const RandomRequest& request) {
    return straightRandomPoint(straightPathOf(path), request);
}

PathPoint straightProjectOnto(GObj* path, DPoint point) {
    return straightProject(straightPathOf(path), point);
}

ParameterRange straightRange(GObj* path, const Rect16* visible) {
    return straightParameterRange(straightPathOf(path), visible);
}

// Used for the families other than segments, whose range can depend on what is visible, so the
// current rectangle is passed along.
ParameterRange straightKeep(GObj* path, double* parameter) {
    return straightKeepParameterInRange(straightPathOf(path), parameter, currentVisibleRect());
}

int straightSample(GObj* path, int n, ParameterRange range, PathSampleCallback callback,
                   void* user) {
    return sampleStraight(straightPathOf(path), n, range, callback, user);
}

PathShape straightShape(GObj* path) {
    return straightPathShape(straightTypeOf(path));
}

double straightLengthOf(GObj* path, ParameterRange range) {
    return straightLengthBetween(straightData(path).line, range);
}

OrderedSpan straightSpan(GObj* path, double t0, double t1) {
    // The line's own length serves as the length per unit of parameter, since 0 to 1 covers the
    // stretch between its two defining points.
    return defaultOrderedSpan(t0, t1, straightShape(path), straightLength(straightData(path).line));
}

// One entry answers two questions. A null fraction asks for the allowed range, which needs a valid
// range pointer and leaves point alone; otherwise the point is computed and range is not touched.
// The circle, polygon and arc versions keep the same contract.
int straightAtFraction(GObj* path, const double* fraction, DPoint& point, ParameterRange* range) {
    if (fraction == nullptr) {
        *range = straightFractionRange(straightTypeOf(path));
        return kFractionOnPath;
    }
    return straightPointAtFraction(straightPathOf(path), *fraction, point);
}

bool straightEvaluateAt(GObj* path, double t, DPoint& point, DPoint& derivative) {
    return straightEvaluate(straightPathOf(path), t, point, derivative);
}

void straightIntersectPiece(GObj* path, const StraightLine& piece, IntersectionSink sink,
                            void* buffer) {
    DPoint point;
    LinePositions positions;
    if (intersectLines(piece, straightData(path).line, straightTypeOf(path), kSegmentStraight,
                       point, &positions)) {
        // The sink receives the position on the piece first and the path's own parameter second.
        // It is not called when there is no crossing.
        sink(buffer, point, positions.onA, positions.onB, -1);
    }
}

const PathEvaluator kStraightEvaluator{
    .evaluate = straightEvaluateAt,
    .intersectSegment = straightIntersectPiece,
};

// The evaluator is a constant shared by all straights, so callers neither own nor free it.
const PathEvaluator* straightEvaluator(GObj*) {
    return &kStraightEvaluator;
}

// Circles: family 5.

bool circlePointAtParameter(GObj* path, double t, DPoint& point) {
    // Any angle lies on the circle, so there is no off-path answer and no range test.
    point = circlePointAt(circleData(path), t);
    return true;
}

// Uses the stored cosine and sine directly. The point's defined flag is left as it is, unlike in
// placeByParameter.
void circlePlace(GObj* path, GObj* point) {
    pointData(point).location =
        circlePlacePoint(circleData(path), pointPathPosition(point, kCirclePath));
}

PathPoint circleRandom(GObj* path, const RandomRequest& request) {
    return circleRandomPoint(circleData(path), path->defined != 0, path->screenBox, request);
}

PathPoint circleProjectOnto(GObj* path, DPoint point) {
    return circleProject(circleData(path), point);
}

ParameterRange circleRange(GObj*, const Rect16*) {
    return ParameterRange{0, kCircleFullAngle};
}

// The range is unused: sampling covers the full turn. The polygon and arc versions likewise sample
// their whole path.
int circleSample(GObj* path, int n, ParameterRange, PathSampleCallback callback, void* user) {
    return sampleCircle(circleData(path), n, callback, user);
}

double circleLength(GObj* path, ParameterRange range) {
    return circleLengthBetween(circleData(path), range);
}

PathPosition circlePosition(GObj*, double t) {
    return circleParameterToPosition(t);
}

OrderedSpan circleSpan(GObj* path, double t0, double t1) {
    return circleOrderedSpan(circleData(path), t0, t1);
}

double circleParameterFraction(GObj*, double t) {
    // Going through the unit vector removes whole turns: an angle of 5π/2 gives the vector (0, 1)
    // and so the fraction 0.25, where a plain division would give 1.25.
    return circlePositionToFraction(circleParameterToPosition(t));
}

double circlePositionFraction(GObj*, const PathPosition& position) {
    return circlePositionToFraction(position);
}

double circlePointFraction(GObj* path, DPoint point, DPoint& nearest) {
    return circlePointToFraction(circleData(path), point, nearest);
}

int circleAtFraction(GObj* path, const double* fraction, DPoint& point, ParameterRange* range) {
    if (fraction == nullptr) {
        *range = ParameterRange{0, 1};
        return kFractionOnPath;
    }
    return circlePointAtFraction(circleData(path), *fraction, point);
}

bool circleEvaluateAt(GObj* path, double t, DPoint& point, DPoint& derivative) {
    circleEvaluate(circleData(path), t, point, derivative);
    return true;
}

void circleIntersectPiece(GObj* path, const StraightLine& piece, IntersectionSink sink,
                          void* buffer) {
    const CircleLike circle = circleLikeOf(circleData(path));
    // A straight can cross a circle twice, and each side asks for one of the crossings, so the
    // sink is called at most twice.
    for (const int side : {1, -1}) {
        DPoint point;
        CirclePositions positions;
        if (intersectStraightCircle(&positions, piece, circle, kSegmentStraight, side, point)) {
            sink(buffer, point, positions.onLine, positions.angle, -1);
        }
    }
}

const PathEvaluator kCircleEvaluator{
    .evaluate = circleEvaluateAt,
    .intersectSegment = circleIntersectPiece,
};

const PathEvaluator* circleEvaluator(GObj*) {
    return &kCircleEvaluator;
}

// Polygons: family 4.

PolygonGeometry& polygonOf(GObj* path) {
    // The geometry functions read cached lengths, so the refresh must come before the data is
    // handed out. Polygon adapters should fetch their data here and not through polygonData
    // directly.
    refreshPathCache(path);
    return polygonData(path);
}

bool polygonPointAtParameter(GObj* path, double t, DPoint& point) {
    point = polygonPointAt(polygonOf(path), t);
    return true;
}

void polygonPlace(GObj* path, GObj* point) {
    // The stored position is read in the polygon's own layout, and the point's defined flag is
    // left unchanged.
    pointData(point).location =
        polygonPlacePoint(polygonOf(path), pointPathPosition(point, kPolygonPath));
}

PathPoint polygonRandom(GObj* path, const RandomRequest& request) {
    return polygonRandomPoint(polygonOf(path), path->defined != 0, path->screenBox, request);
}

PathPoint polygonProjectOnto(GObj* path, DPoint point) {
    return polygonProject(polygonOf(path), point);
}

int polygonSample(GObj* path, int n, ParameterRange, PathSampleCallback callback, void* user) {
    return samplePolygon(polygonOf(path), n, callback, user);
}

double polygonLength(GObj* path, ParameterRange range) {
    return polygonLengthBetween(polygonOf(path), range);
}

PathPosition polygonPosition(GObj* path, double t) {
    // The conversion is told whether the polygon is defined, as its geometry may not be usable
    // otherwise.
    return polygonParameterToPosition(polygonOf(path), path->defined != 0, t);
}

OrderedSpan polygonSpan(GObj* path, double t0, double t1) {
    // The perimeter is the length of the whole parameter range 0 to 1, which is what the closed
    // case needs to find the way round the other side.
    return defaultOrderedSpan(t0, t1, kClosedPath, polygonOf(path).perimeter);
}

double polygonPositionFraction(GObj* path, const PathPosition& position) {
    return polygonPositionToFraction(polygonOf(path), position);
}

int polygonAtFraction(GObj* path, const double* fraction, DPoint& point, ParameterRange* range) {
    if (fraction == nullptr) {
        *range = ParameterRange{0, 1};
        return kFractionOnPath;
    }
    return polygonPointAtFraction(polygonOf(path), *fraction, point);
}

bool polygonEvaluateAt(GObj* path, double t, DPoint& point, DPoint& derivative) {
    polygonEvaluate(polygonOf(path), t, point, derivative);
    return true;
}

void polygonPieces(GObj* path, PathPieceCallback callback, void* user) {
    polygonSampleSegments(polygonOf(path), callback, user);
}

double polygonMap(GObj* path, int piece, double fraction) {
    return polygonMapParameter(polygonOf(path), piece, fraction);
}

// A polygon offers its pieces instead of an intersectSegment function. mapParameter goes with
// them: it takes a piece's index and a fraction along that piece and gives the parameter on the
// whole polygon.
const PathEvaluator kPolygonEvaluator{
    .evaluate = polygonEvaluateAt,
    .sampleSegments = polygonPieces,
    .mapParameter = polygonMap,
};

const PathEvaluator* polygonEvaluator(GObj*) {
    return &kPolygonEvaluator;
}

// Arcs: family 7.

ArcGeometry& arcOf(GObj* path) {
    // Refreshed for the same reason as in polygonOf: the f1 and f2 limits and the total length
    // belong to the cache that the arc functions expect to be current.
    refreshPathCache(path);
    return arcData(path);
}

bool arcPointAtT(GObj* path, double t, DPoint& point) {
    return arcPointAtParameter(arcOf(path), arcFormOf(path), t, point);
}

void arcPlace(GObj* path, GObj* point) {
    DPoint location;
    // A stored parameter outside [0, 1] leaves the point's old location in place, which is why the
    // result goes through a local first.
    if (arcPlacePoint(arcOf(path), arcFormOf(path), pointPathPosition(point, kArcPath), location)) {
        pointData(point).location = location;
    }
}

PathPoint arcRandom(GObj* path, const RandomRequest& request) {
    return arcRandomPoint(arcOf(path), arcFormOf(path), path->defined != 0, path->screenBox,
                          request);
}

PathPoint arcProjectOnto(GObj* path, DPoint point) {
    return arcProject(arcOf(path), arcFormOf(path), point);
}

int arcSample(GObj* path, int n, ParameterRange, PathSampleCallback callback, void* user) {
    return sampleArc(arcOf(path), arcFormOf(path), n, callback, user);
}

// The shape depends on the object's form and not on the family: an arc has two ends while an
// interior is closed. The form needs no cached lengths, so nothing is refreshed.
PathShape arcShape(GObj* path) {
    return arcPathShape(arcFormOf(path));
}

double arcLength(GObj* path, ParameterRange range) {
    return arcLengthBetween(arcOf(path), range);
}

OrderedSpan arcSpan(GObj* path, double t0, double t1) {
    return arcOrderedSpan(arcOf(path), arcFormOf(path), t0, t1);
}

int arcAtFraction(GObj* path, const double* fraction, DPoint& point, ParameterRange* range) {
    if (fraction == nullptr) {
        *range = ParameterRange{0, 1};
        return kFractionOnPath;
    }
    return arcPointAtFraction(arcOf(path), arcFormOf(path), *fraction, point);
}

bool arcEvaluateAt(GObj* path, double t, DPoint& point, DPoint& derivative) {
    return arcEvaluate(arcOf(path), arcFormOf(path), t, point, derivative);
}

// An interior's straight edge from `from` to `to`, whose positions 0 to 1
// map linearly onto the parameters `at0` to `at1`.
void intersectEdge(const StraightLine& piece, DPoint from, DPoint to, double at0, double at1,
                   IntersectionSink sink, void* buffer) {
    // The hit's position on the edge is interpolated between the two given parameters, which may
    // run downward. With at0 = 1 and at1 = 0.8, a hit halfway along gives 1 + 0.5 * (0.8 - 1) =
    // 0.9.
    StraightLine edge;
    setLineFromPoints(edge, from, to);
    DPoint point;
    LinePositions positions;
    if (intersectLines(piece, edge, kSegmentStraight, kSegmentStraight, point, &positions)) {
        sink(buffer, point, positions.onA, at0 + positions.onB * (at1 - at0), -1);
    }
}

// Tests the piece against the circular part first and then, for an interior, against its two
// straight edges. Each crossing is reported separately, so one piece can reach the sink several
// times.
void arcIntersectPiece(GObj* path, const StraightLine& piece, IntersectionSink sink, void* buffer) {
    const ArcGeometry& arc = arcOf(path);
    const ArcForm form = arcFormOf(path);
    // A straight arc has no usable circle, so it is treated as a single edge and the circle and
    // anchor steps are skipped.
    if (isStraightArc(arc)) {
        intersectEdge(piece, straightArcStart(arc), straightArcEnd(arc), 0, 1, sink, buffer);
        return;
    }
    const CircleLike circle = circleLikeOf(arc, form);
    for (const int side : {1, -1}) {
        DPoint point;
        CirclePositions positions;
        if (intersectStraightCircle(&positions, piece, circle, kSegmentStraight, side, point)) {
            // The intersection answers a counter-clockwise angle on the circle, which has to
            // become the arc's own parameter before the sink sees it.
            sink(buffer, point, positions.onLine, arcParameterOfAngle(positions.angle, arc), -1);
        }
    }
    if (form == ArcForm::Arc) {
        return;
    }
    // Must stay the same anchor as edgeAnchor in arc_path.cpp uses; otherwise the crossings would
    // lie on different edges from the points that arcPointAt produces.
    const DPoint anchor = form == ArcForm::Sector ? arcCentre(arc)
                                                  : DPoint{(arc.startPoint.x + arc.endPoint.x) / 2,
                                                           (arc.startPoint.y + arc.endPoint.y) / 2};
    const bool reversed = arc.direction == -1;
    // Mirrors alongDirection: the limits f1 and f2 are in b, while the sink expects t.
    const auto along = [&](double b) { return reversed ? 1 - b : b; };
    // Both edges are given in the order of growing b: out from the anchor over 0 to f1, then back
    // to it over f2 to 1. Swapping an edge's points without its parameters would mirror the hits.
    intersectEdge(piece, anchor, arc.startPoint, along(0), along(arc.f1), sink, buffer);
    intersectEdge(piece, arc.endPoint, anchor, along(arc.f2), along(1), sink, buffer);
}

const PathEvaluator kArcEvaluator{
    .evaluate = arcEvaluateAt,
    .intersectSegment = arcIntersectPiece,
};

const PathEvaluator* arcEvaluator(GObj*) {
    return &kArcEvaluator;
}

// One set of functions covers the four straight families because each reads the straight's type
// from the object. Only the word count and the range keeping differ: a segment takes the shared
// default, the others straightKeep.
PathMethods straightMethods(int family) {
    return PathMethods{
        .wordCount = static_cast<std::int16_t>(pathPositionWordCount(family)),
        .pointAtParameter = straightPointAt,
        .placePointOnPath = placeByParameter,
        .randomPointOnPath = straightRandom,
        .projectOntoPath = straightProjectOnto,
        .parameterRange = straightRange,
        .keepParameterInRange = family == kSegmentPath ? keepInRangeDefault : straightKeep,
        .samplePath = straightSample,
        .streamPathPosition = streamPathPosition,
        .pathShape = straightShape,
        .lengthBetween = straightLengthOf,
        .parameterToPosition = parameterAsPosition,
        .orderedSpan = straightSpan,
        .parameterToFraction = parameterItself,
        .positionToFraction = positionParameter,
        .pointToFraction = projectedParameter,
        .pointAtFraction = straightAtFraction,
        .pathEvaluator = straightEvaluator,
    };
}

std::array<PathMethods, kPathFamilyCount> makePathMethods() {
    // Value-initialised, so entries that a family does not set stay empty rather than holding
    // garbage. This matters for the locus family, which sets only a few here.
    std::array<PathMethods, kPathFamilyCount> tables{};
    for (const int family : {kSegmentPath, kRayPath, kLinePath, kAxisPath}) {
        tables[family] = straightMethods(family);
    }
    // The polygon's stored position is more than its parameter, so it has its own conversions to
    // and from positions; its parameter still serves as the fraction.
    tables[kPolygonPath] = PathMethods{
        .wordCount = 4,
        .pointAtParameter = polygonPointAtParameter,
        .placePointOnPath = polygonPlace,
        .randomPointOnPath = polygonRandom,
        .projectOntoPath = polygonProjectOnto,
        .parameterRange = unitRange,
        .keepParameterInRange = keepInRangeDefault,
        .samplePath = polygonSample,
        .streamPathPosition = streamPathPosition,
        .pathShape = closedShape,
        .lengthBetween = polygonLength,
        .parameterToPosition = polygonPosition,
        .orderedSpan = polygonSpan,
        .parameterToFraction = parameterItself,
        .positionToFraction = polygonPositionFraction,
        .pointToFraction = projectedParameter,
        .pointAtFraction = polygonAtFraction,
        .pathEvaluator = polygonEvaluator,
    };
    // The circle is the family whose parameter is an angle and not a fraction, so all the fraction
    // entries are its own and none of the shared pass-through functions fit.
    tables[kCirclePath] = PathMethods{
        .wordCount = 4,
        .pointAtParameter = circlePointAtParameter,
        .placePointOnPath = circlePlace,
        .randomPointOnPath = circleRandom,
        .projectOntoPath = circleProjectOnto,
        .parameterRange = circleRange,
        .keepParameterInRange = keepInRangeDefault,
        .samplePath = circleSample,
        .streamPathPosition = streamPathPosition,
        .pathShape = closedShape,
        .lengthBetween = circleLength,
        .parameterToPosition = circlePosition,
        .orderedSpan = circleSpan,
        .parameterToFraction = circleParameterFraction,
        .positionToFraction = circlePositionFraction,
        .pointToFraction = circlePointFraction,
        .pointAtFraction = circleAtFraction,
        .pathEvaluator = circleEvaluator,
    };
    // The locus kinds fill the rest (pathMethodsForSetup).
    tables[kLocusPath] = PathMethods{
        .wordCount = 2,
        .keepParameterInRange = keepInRangeDefault,
        .streamPathPosition = streamPathPosition,
        .parameterToPosition = parameterAsPosition,
        .parameterToFraction = parameterItself,
    };
    // Arcs store the parameter alone, so the shared position and fraction functions apply. Placing
    // is the exception: arcPlace keeps the old location for a bad parameter, where
    // placeByParameter would overwrite it.
    tables[kArcPath] = PathMethods{
        .wordCount = 2,
        .pointAtParameter = arcPointAtT,
        .placePointOnPath = arcPlace,
        .randomPointOnPath = arcRandom,
        .projectOntoPath = arcProjectOnto,
        .parameterRange = unitRange,
        .keepParameterInRange = keepInRangeDefault,
        .samplePath = arcSample,
        .streamPathPosition = streamPathPosition,
        .pathShape = arcShape,
        .lengthBetween = arcLength,
        .parameterToPosition = parameterAsPosition,
        .orderedSpan = arcSpan,
        .parameterToFraction = parameterItself,
        .positionToFraction = positionParameter,
        .pointToFraction = projectedParameter,
        .pointAtFraction = arcAtFraction,
        .pathEvaluator = arcEvaluator,
    };
    return tables;
}

// Changeable on purpose, for pathMethodsForSetup. Resetting assigns into the same array, so table
// pointers handed out earlier stay valid and see the new entries.
std::array<PathMethods, kPathFamilyCount> gPathMethods = makePathMethods();

}  // namespace

const PathMethods* pathMethodsOfFamily(int family) {
    // Families can come from genus records, and not every value names a path, so a number outside
    // the table gives null instead of reading past it.
    if (family < 0 || family >= kPathFamilyCount) {
        return nullptr;
    }
    return &gPathMethods[static_cast<std::size_t>(family)];
}

namespace {

// Whether an object of the kind holds the data the family's methods read.
// A damaged document can pair any genus with any kind.
bool kindHoldsFamily(KindId kind, int family) {
    // The adapters read the object's data as the family's shape, so a mismatch must be caught
    // before a table is handed out. A circle family on a polygon object, for example, answers
    // false. An interior is accepted along with its boundary because both carry the same geometry.
    switch (family) {
        case kSegmentPath:
        case kRayPath:
        case kLinePath:
        case kAxisPath:
            return kind == kind::Straight || kind == kind::Axis;
        case kPolygonPath:
            return kind == kind::Polygon;
        case kCirclePath:
            return kind == kind::Circle || kind == kind::CircleInterior;
        case kLocusPath:
            return kind == kind::Sampler;
        case kArcPath:
            return kind == kind::Arc || kind == kind::ArcInterior;
        default:
            return false;
    }
}

}  // namespace

const PathMethods* pathMethodsOf(const GObj* path) {
    const GenusRec* record = genusRecord(path->genus);
    // The record is tested before its family is read. Null therefore covers an unknown genus, a
    // genus that is not a path and a kind that does not fit, and callers need only one test.
    if (record == nullptr || !kindHoldsFamily(path->kind, record->pathFamily)) return nullptr;
    return pathMethodsOfFamily(record->pathFamily);
}

PathMethods& pathMethodsForSetup(int family) {
    // at() throws std::out_of_range for a bad family; a negative one becomes a huge index in the
    // cast and is caught as well. Changes through the reference reach every user of that family.
    return gPathMethods.at(static_cast<std::size_t>(family));
}

void resetPathMethods() {
    // Discards everything written through pathMethodsForSetup, including the locus entries, which
    // have to be filled in again before loci are used.
    gPathMethods = makePathMethods();
}

PathPosition pointPathPosition(const GObj* point, int family) {
    std::array<std::uint8_t, 16> bytes{};
    int count = 0;
    const ListItem* items = listItems(point->constructionData, &count);
    // A missing list or one of the wrong size, such as two words where a circle needs four, gives
    // a default position instead of a partial read.
    if (items == nullptr || count != pathPositionWordCount(family)) {
        return PathPosition{};
    }
    // The list holds 32-bit words while the reader takes bytes, so the words are laid out first.
    // The 16-byte buffer fits the largest position, four words.
    for (int i = 0; i < count; ++i) {
        storeU32(bytes.data() + 4 * i, static_cast<std::uint32_t>(items[i]));
    }
    PathPosition position;
    readPathPositionWords(family, bytes.data(), 4 * static_cast<std::size_t>(count), position);
    return position;
}

bool setPointPathPosition(GObj* point, int family, const PathPosition& position) {
    const int count = pathPositionWordCount(family);
    int held = 0;
    listCount(point->constructionData, &held);
    // A list of the right size is reused in place. Any other is freed first, so when the
    // allocation below fails the point has already lost its old position.
    if (held != count || point->constructionData == 0) {
        freeList(&point->constructionData);
        // A family with no stored words has nothing to set and counts as a failure, tested before
        // an empty list would be requested.
        if (count == 0 || newListWithCount(count, &point->constructionData, count) == 0) {
            return false;
        }
    }
    std::array<std::uint8_t, 16> bytes{};
    writePathPositionWords(family, position, bytes.data());
    // Looked up only now, because the list may have been replaced above.
    ListItem* items = listItems(point->constructionData, nullptr);
    for (int i = 0; i < count; ++i) {
        items[i] = loadU32(bytes.data() + 4 * i);
    }
    return true;
}

// One function serves measuring, writing and reading, so the three agree on the size of a record.
// Writing and reading use the same word layout as the point's construction list.
int streamPathPosition(RecordTransfer& transfer, GObj* point, int family) {
    const auto bytes = static_cast<std::size_t>(4 * pathPositionWordCount(family));
    switch (transfer.mode) {
        case TransferMode::Measure:
            // Four bytes per word: a family of two words measures 8, one of four words 16.
            transfer.length = bytes;
            return 0;
        case TransferMode::Write:
            // On entry length is the room in the output, and it is checked before anything is
            // written. A family without stored words is refused as well.
            if (bytes == 0 || transfer.length < bytes) {
                return kResultNotWritable;
            }
            // Length changes its meaning here, from the room available to the bytes written.
            transfer.length =
                writePathPositionWords(family, pointPathPosition(point, family), transfer.output);
            return 0;
        case TransferMode::Read:
            break;
    }
    PathPosition position;
    // The record is decoded into a local first, so a malformed one returns its code and leaves the
    // point's stored position as it was.
    const int code = readPathPositionWords(family, transfer.input, transfer.length, position);
    if (code != 0) {
        return code;
    }
    return setPointPathPosition(point, family, position) ? 0 : 100;
}

}  // namespace trellion
