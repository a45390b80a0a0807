/*
 * Places, projects and samples points on a polygon by way of the running end fractions in its
 * perimeter table. A place has two forms: the parameter t over the whole perimeter, and an edge
 * with the share along that edge. edgeOfParameter and fractionOnEdge lead from the first form to
 * the second, and polygonMapParameter leads back. Vertex indices are taken modulo the count and
 * edges are clamped to count − 1, so the polygon needs at least one vertex.
 */
#include "model/paths/polygon_path.h"

#include <algorithm>

#include "model/geometry/numbers.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {
namespace {

constexpr int kPolygonDraws = 10;

DPoint vertexAt(const PolygonGeometry& polygon, int i) {
    // The modulo closes the figure: edge 2 of a triangle runs from vertex 2 to vertex 3 % 3 = 0.
    return polygon.vertices[i % polygon.count];
}

double edgeStart(const PolygonGeometry& polygon, int edge) {
    return edge == 0 ? 0.0 : polygon.perimeterTable[edge - 1].endFraction;
}

// The first edge whose end is not below t; the last edge when none is (t
// above 1, or a perimeter of zero length whose fractions are not numbers).
int edgeOfParameter(const PolygonGeometry& polygon, double t) {
    for (int i = 0; i < polygon.count; ++i) {
        // A parameter exactly at a vertex belongs to the edge that ends there: with ends 0.25, 0.5
        // and 1, t = 0.25 gives edge 0 at share 1, not edge 1 at share 0.
        if (polygon.perimeterTable[i].endFraction >= t) {
            return i;
        }
    }
    return polygon.count - 1;
}

int clampEdge(const PolygonGeometry& polygon, int edge) {
    return std::clamp(edge, 0, polygon.count - 1);
}

DPoint pointOnEdge(const PolygonGeometry& polygon, int edge, double fraction) {
    const DPoint a = vertexAt(polygon, edge);
    const DPoint b = vertexAt(polygon, edge + 1);
    return DPoint{a.x + fraction * (b.x - a.x), a.y + fraction * (b.y - a.y)};
}

// The share of t along its edge, 0 on an edge of zero length.
double fractionOnEdge(const PolygonGeometry& polygon, int edge, double t) {
    const double s = edgeStart(polygon, edge);
    const double e = polygon.perimeterTable[edge].endFraction;
    return e - s != 0 ? (t - s) / (e - s) : 0.0;
}

}  // namespace

DPoint polygonPointAt(const PolygonGeometry& polygon, double t) {
    const int edge = edgeOfParameter(polygon, t);
    return pointOnEdge(polygon, edge, fractionOnEdge(polygon, edge, t));
}

void polygonEvaluate(const PolygonGeometry& polygon, double t, DPoint& point, DPoint& derivative) {
    // Wrapping sends t = 1 to 0, so the derivative there is the first edge's, whereas
    // polygonPointAt leaves t unwrapped and ends on the last edge.
    t = wrapUnitInterval(t);
    const int edge = edgeOfParameter(polygon, t);
    point = pointOnEdge(polygon, edge, fractionOnEdge(polygon, edge, t));
    const double share = polygon.perimeterTable[edge].endFraction - edgeStart(polygon, edge);
    const DPoint a = vertexAt(polygon, edge);
    const DPoint b = vertexAt(polygon, edge + 1);
    // Dividing by the share makes this the change per unit of t: an edge 10 long that covers 0.25
    // of the perimeter gives a vector of length 40, the whole perimeter.
    derivative = share != 0 ? DPoint{(b.x - a.x) / share, (b.y - a.y) / share} : DPoint{};
}

DPoint polygonPlacePoint(const PolygonGeometry& polygon, const PathPosition& position) {
    return pointOnEdge(polygon, clampEdge(polygon, position.edge), position.parameter);
}

PathPoint polygonRandomPoint(const PolygonGeometry& polygon, bool defined, const Rect16& box,
                             const RandomRequest& request) {
    PathPoint result;
    drawUntilVisible(request, randomDrawLimit(request, defined, box, kPolygonDraws), [&] {
        result.parameter = nextRandomUnit();
        result.point = polygonPointAt(polygon, result.parameter);
        return result.point;
    });
    // Projecting the drawn point back gives the stored edge and share. Where edges cross or
    // overlap this may name a different edge from the one drawn, while the parameter stays as
    // drawn.
    if (defined) {
        result.position = polygonProject(polygon, result.point).position;
    } else {
        result.position = PathPosition{result.parameter, 0, 0};
    }
    return result;
}

PathPoint polygonProject(const PolygonGeometry& polygon, DPoint point) {
    PathPoint result;
    result.point = polygon.vertices[0];
    result.position = PathPosition{0.333, 0, 0};
    // Squared distances are never negative, so −1 marks that no edge has been measured yet.
    double best = -1;
    for (int i = 0; i < polygon.count; ++i) {
        const DPoint a = vertexAt(polygon, i);
        const DPoint b = vertexAt(polygon, i + 1);
        // An edge between equal points has no direction to project onto.
        if (pointsEqual(a, b)) {
            continue;
        }
        DPoint foot;
        const double c = projectPointOnDirection(point, &foot, a, true, true, b.x - a.x, b.y - a.y);
        const double distance =
            (foot.x - point.x) * (foot.x - point.x) + (foot.y - point.y) * (foot.y - point.y);
        if (best < 0 || distance < best) {
            best = distance;
            const double s = edgeStart(polygon, i);
            result.point = foot;
            result.position = PathPosition{c, 0, i};
            // The foot's share of the edge becomes a perimeter parameter: on an edge from 0.25 to
            // 0.5, c = 0.4 gives 0.25 + 0.4 · 0.25 = 0.35.
            result.parameter = s + c * (polygon.perimeterTable[i].endFraction - s);
        }
    }
    return result;
}

int samplePolygon(const PolygonGeometry& polygon, int n, PathSampleCallback callback, void* user) {
    const int vertices = polygon.count;
    // Stopping at a vertex can cost a sample, so one is set aside for each vertex after the first:
    // 4 vertices and n = 11 give a step of 1/8. When n is too small for that, the plain 1/n avoids
    // a zero or negative divisor.
    const double step = vertices - 1 < n ? 1.0 / (n - (vertices - 1)) : 1.0 / n;
    double t = 0;
    int nextVertex = 1;  // vertex 0 is the first sample
    int answer = 0;
    for (int k = 0; k < n; ++k) {
        answer = callback(user, t, polygonPointAt(polygon, t), 1);
        t = std::min(t + step, 1.0);
        if (nextVertex < vertices) {
            const double vertexT = polygon.perimeterTable[nextVertex - 1].endFraction;
            const int samplesLeft = n - k - 1;
            // The next sample moves to the vertex when the step reaches or passes it, or when the
            // samples left are just enough for the vertices left. With one vertex and one sample
            // to go, it jumps there however far away it is. Later steps continue from the vertex.
            if (t >= vertexT || samplesLeft <= vertices - nextVertex) {
                t = vertexT;
                ++nextVertex;
            }
        }
    }
    return answer;
}

double polygonLengthBetween(const PolygonGeometry& polygon, ParameterRange range) {
    // The range is taken as given, so a high below its low yields a negative length.
    return (range.high - range.low) * polygon.perimeter;
}

PathPosition polygonParameterToPosition(const PolygonGeometry& polygon, bool defined, double t) {
    if (!defined) {
        return PathPosition{0.79, 0, 1};
    }
    const int edge = edgeOfParameter(polygon, t);
    const double s = edgeStart(polygon, edge);
    const double e = polygon.perimeterTable[edge].endFraction;
    // This undoes polygonMapParameter: t = 0.35 on an edge from 0.25 to 0.5 gives 1 − 0.15 / 0.25
    // = 0.4. An edge of zero share gives 0 instead of dividing by zero.
    return PathPosition{e - s != 0 ? 1 - (e - t) / (e - s) : 0.0, 0, edge};
}

// The stored position is a share of one edge; the fraction is of the whole
// perimeter.
double polygonPositionToFraction(const PolygonGeometry& polygon, const PathPosition& position) {
    return polygonMapParameter(polygon, position.edge, position.parameter);
}

int polygonPointAtFraction(const PolygonGeometry& polygon, double fraction, DPoint& point) {
    // Wrapping lets a fraction beyond the perimeter go round again, 1.25 landing at 0.25, so out
    // of range is never answered.
    point = polygonPointAt(polygon, wrapUnitInterval(fraction));
    return kFractionOnPath;
}

void polygonSampleSegments(const PolygonGeometry& polygon, PathPieceCallback callback, void* user) {
    for (int i = 0; i < polygon.count; ++i) {
        callback(user, vertexAt(polygon, i), edgeStart(polygon, i), vertexAt(polygon, i + 1),
                 polygon.perimeterTable[i].endFraction, i);
    }
}

double polygonMapParameter(const PolygonGeometry& polygon, int edge, double fraction) {
    edge = clampEdge(polygon, edge);
    const double s = edgeStart(polygon, edge);
    return s + fraction * (polygon.perimeterTable[edge].endFraction - s);
}

}  // namespace trellion
