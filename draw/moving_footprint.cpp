/*
 * Works out which screen tiles need repainting when an object moves or changes. movingFootprint
 * records an object's box, label, pen reach and, for simple kinds, its outline as edges and
 * circles; markChangedTiles compares two such records and adds tiles to the caller's grid. After a
 * small move it samples both outlines and marks only tiles near them, cut to the boxes. When there
 * is no earlier record, no outline, too large a move or too long an outline, it marks the whole
 * boxes instead. The earlier footprint must be taken before the object changes, since it copies
 * the geometry.
 */
#include "draw/moving_footprint.h"

#include <algorithm>
#include <cmath>

#include "core/math_constants.h"
#include "draw/style_metrics.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// Samples along an outline are this far apart; each marks a square that
// reaches half of it beyond the reach asked, so no pixel within reach of
// the outline between two samples is missed.
constexpr double kSampleStep = TileGrid::kTileSize / 2.0;

double distance(DPoint a, DPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Points are stored in pairs, two per edge, which markOutline relies on when it steps by two.
void addEdge(MovingFootprint& footprint, DPoint from, DPoint to) {
    footprint.edgePoints.push_back(from);
    footprint.edgePoints.push_back(to);
}

void addCircle(MovingFootprint& footprint, DPoint centre, double radius) {
    footprint.circleCentres.push_back(centre);
    footprint.circleRadii.push_back(std::fabs(radius));
}

// The outline of the kinds that draw nothing but an outline and the fill it
// closes; false for the others.
bool describeOutline(const GObj* obj, MovingFootprint& footprint) {
    // The cast only serves the data accessors; what they return is just read here. Each false
    // return comes before anything is added, so a footprint that is not outlined has empty lists.
    GObj* data = const_cast<GObj*>(obj);
    switch (obj->kind) {
        case kind::Straight: {
            // Rays and lines reach the view's edge: their boxes serve.
            if (!isGenusId(obj->genus) || !genusIsA(obj->genus, genus::Segment)) {
                return false;
            }
            const StraightLine& line = straightData(data).line;
            addEdge(footprint, line.p1, line.p2);
            return true;
        }
        case kind::Circle:
        case kind::CircleInterior: {
            const CircleGeometry& circle = circleData(data);
            addCircle(footprint, circle.centre, circle.radius);
            return true;
        }
        case kind::Polygon: {
            const PolygonGeometry& polygon = polygonData(data);
            if (polygon.vertices == nullptr || polygon.count < 1) {
                return false;
            }
            for (std::int32_t i = 0; i < polygon.count; ++i) {
                // The modulo closes the ring: with 4 vertices the last edge runs from 3 back to 0.
                // A single vertex gives an edge of zero length.
                addEdge(footprint, polygon.vertices[i],
                        polygon.vertices[(i + 1) % polygon.count]);
            }
            return true;
        }
        case kind::Arc:
        case kind::ArcInterior: {
            const ArcGeometry& arc = arcData(data);
            // A straight arc yields an edge and no circle, so an arc that turns straight between
            // two footprints has differing counts and falls back to its boxes.
            if (isStraightArc(arc)) {
                addEdge(footprint, straightArcStart(arc), straightArcEnd(arc));
                return true;
            }
            // The whole circle, which the box cuts to the arc; a sector's
            // radii and a segment's chord.
            const DPoint centre = arcCentre(arc);
            addCircle(footprint, centre, arc.radius);
            if (obj->kind == kind::ArcInterior) {
                addEdge(footprint, centre, arc.startPoint);
                addEdge(footprint, centre, arc.endPoint);
                addEdge(footprint, arc.startPoint, arc.endPoint);
            }
            return true;
        }
        default:
            return false;
    }
}

// How far any point of the outline moved; infinite when the outlines do not
// correspond.
double outlineDisplacement(const MovingFootprint& before, const MovingFootprint& now) {
    if (before.edgePoints.size() != now.edgePoints.size() ||
        before.circleCentres.size() != now.circleCentres.size()) {
        return INFINITY;
    }
    double moved = 0;
    // Points between the ends move no further than the ends do, so comparing the ends bounds the
    // whole edge.
    for (std::size_t i = 0; i < now.edgePoints.size(); ++i) {
        moved = std::max(moved, distance(before.edgePoints[i], now.edgePoints[i]));
    }
    for (std::size_t i = 0; i < now.circleCentres.size(); ++i) {
        // A point at a fixed angle moves at most the centre's shift plus the change in radius: a
        // centre moved by (3, 4) and a radius going from 10 to 12 give 5 + 2 = 7.
        moved = std::max(moved, distance(before.circleCentres[i], now.circleCentres[i]) +
                                    std::fabs(before.circleRadii[i] - now.circleRadii[i]));
    }
    return std::isfinite(moved) ? moved : INFINITY;
}

// The -1 is there because QRect's corner is inclusive: left 10, right 20 and grow 2 give 8 to 21,
// a width of 14.
QRect deviceRect(const Rect16& rect, int grow, QPoint origin) {
    return QRect(QPoint(rect.left - grow, rect.top - grow),
                 QPoint(rect.right + grow - 1, rect.bottom + grow - 1))
        .translated(-origin);
}

void markAround(DPoint at, double reach, QPoint origin, TileGrid& tiles) {
    const double half = reach + kSampleStep / 2;
    // Tested before the casts below, since converting a double that int cannot hold is undefined.
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || std::fabs(at.x) > 1e6 ||
        std::fabs(at.y) > 1e6) {
        return;
    }
    tiles.mark(QRect(QPoint(static_cast<int>(std::floor(at.x - half)) - origin.x(),
                            static_cast<int>(std::floor(at.y - half)) - origin.y()),
                     QPoint(static_cast<int>(std::ceil(at.x + half)) - origin.x(),
                            static_cast<int>(std::ceil(at.y + half)) - origin.y())));
}

// The longest outline sampled; past it (a circle far larger than any view)
// the box serves.
constexpr double kLongestSampled = 200000;

// Returns false once an edge or circle is too long, possibly after marking some tiles, so the
// caller must pass a grid it can throw away.
bool markOutline(const MovingFootprint& footprint, double reach, QPoint origin, TileGrid& tiles) {
    for (std::size_t i = 0; i + 1 < footprint.edgePoints.size(); i += 2) {
        const DPoint from = footprint.edgePoints[i];
        const DPoint to = footprint.edgePoints[i + 1];
        const double length = distance(from, to);
        // Written as a negated less-than so that a NaN length also ends here.
        if (!(length < kLongestSampled)) {
            return false;
        }
        // Rounding up keeps samples no more than a step apart: a length of 2.5 steps gives 3
        // intervals and 4 samples. Zero length gives one sample, with t held at 0 to avoid
        // dividing by zero.
        const int steps = static_cast<int>(std::ceil(length / kSampleStep));
        for (int s = 0; s <= steps; ++s) {
            const double t = steps > 0 ? static_cast<double>(s) / steps : 0;
            markAround({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, reach, origin,
                       tiles);
        }
    }
    for (std::size_t i = 0; i < footprint.circleCentres.size(); ++i) {
        const DPoint centre = footprint.circleCentres[i];
        const double radius = footprint.circleRadii[i];
        if (!(kTwoPi * radius < kLongestSampled)) {
            return false;
        }
        // At least 8 samples go round even a tiny circle. The loop stops short of steps because
        // that angle would repeat the first.
        const int steps = std::max(8, static_cast<int>(std::ceil(kTwoPi * radius / kSampleStep)));
        for (int s = 0; s < steps; ++s) {
            const double angle = kTwoPi * s / steps;
            markAround({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)},
                       reach, origin, tiles);
        }
    }
    return true;
}

}  // namespace

MovingFootprint movingFootprint(const GObj* obj) {
    MovingFootprint footprint;
    footprint.box = kEmptyRect16;
    footprint.label = kEmptyRect16;
    unionGObjBounds(obj, footprint.box);
    // An empty box ends the work here, leaving the label empty and the outline undescribed.
    if (rectIsEmpty(footprint.box)) {
        return footprint;
    }
    Rect16 label;
    if (gobjLabelRect(obj, &label)) {
        footprint.label = label;
    }
    const LineStyleMetric& pen = lineStyleMetric(obj->lineWidth);
    footprint.penReach = pen.width + pen.haloOffset + 2;
    footprint.outlined = describeOutline(obj, footprint);
    return footprint;
}

void markChangedTiles(const MovingFootprint* before, const MovingFootprint& now, QPoint origin,
                      int margin, TileGrid& tiles) {
    // Scratch grids are sized from the tile counts so that their tiles line up with those of the
    // caller's grid when combined.
    TileGrid boxes(QSize(tiles.columns() * TileGrid::kTileSize, tiles.rows() * TileGrid::kTileSize));
    const auto markBox = [&](const Rect16& rect, TileGrid& grid) {
        if (!rectIsEmpty(rect)) {
            grid.mark(deviceRect(rect, margin, origin));
        }
    };
    markBox(now.box, boxes);
    if (before != nullptr) {
        markBox(before->box, boxes);
    }
    const double moved =
        before != nullptr && before->outlined && now.outlined ? outlineDisplacement(*before, now)
                                                                : INFINITY;
    // Infinity fails this test, and a null before gives infinity, so before can be dereferenced
    // from here on.
    if (!(moved <= TileGrid::kTileSize)) {
        tiles.unite(boxes);
        return;
    }
    // With margin 1, pen reaches 4 and 6 and a move of 5, the reach is 1 + 6 + 5 = 12.
    const double reach = margin + std::max(now.penReach, before->penReach) + moved;
    TileGrid near(QSize(tiles.columns() * TileGrid::kTileSize, tiles.rows() * TileGrid::kTileSize));
    // Both outlines are marked: the new one to be drawn, the old one to be cleared. If either
    // fails, the partly filled near grid is dropped.
    if (!markOutline(now, reach, origin, near) || !markOutline(*before, reach, origin, near)) {
        tiles.unite(boxes);
        return;
    }
    // Cuts away samples outside the boxes, such as the rest of an arc's full circle. The labels
    // are marked afterwards so that this cut cannot remove them.
    near.intersect(boxes);
    markBox(now.label, near);
    markBox(before->label, near);
    tiles.unite(near);
}

}  // namespace trellion
