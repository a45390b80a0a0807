// The shapes of the mark indicators and how each frame draws them.
#include <algorithm>
#include <cmath>

#include "model/kinds/axes/axis_data.h"
#include "model/model_services.h"
#include "model/paths/path_methods.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_port_interface.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/marks/mark_indicator.h"
#include "model/marks/mark_slots.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

constexpr int kLeastAngleRadius = 25;
constexpr int kMostAngleRadius = 225;
constexpr double kAngleReference = 128;  // pixels to the right of the vertex
constexpr float kStrokeWidth = 4;
// Rings stand 4 pixels apart, and the bounds leave room for them: 20 pixels for five rings, 12 for
// three.
constexpr int kRingStep = 4;

// An empty box stays empty: there is nothing to ring.
Rect16 grown(const Rect16& r, int by) {
    return rectIsEmpty(r) ? r : grownRect(r, by);
}

DPoint rounded(DPoint p) {
    return DPoint{std::round(p.x), std::round(p.y)};
}

bool locate(const GObj* obj, DPoint& out) {
    auto reader = transformSources().pointLocation;
    return reader != nullptr && reader(obj, out);
}

bool straightEnds(const GObj* obj, std::array<DPoint, 2>& out) {
    auto reader = transformSources().straightPoints;
    if (reader == nullptr || !reader(obj, out[0], out[1])) {
        return false;
    }
    out = {rounded(out[0]), rounded(out[1])};
    return true;
}

// The direction from the vertex, measured from the one to its right.
bool directionFrom(DPoint vertex, DPoint q, double& angle) {
    // Only the direction of this reference point counts, so any positive distance would give the
    // same angle. A zero result from the projection becomes false, and angleShape then leaves
    // angleFlag false.
    const DPoint right{vertex.x + kAngleReference, vertex.y};
    return projectPointOnLine(vertex, q, nullptr, nullptr, right, &angle, nullptr, nullptr) != 0;
}

// A three-point angle's ticks run at a radius of 25 to 225 pixels: the last
// point's distance from the vertex when it lies in that range, else the first
// point's, clamped; they sweep from the last point's direction to the first's.
void angleShape(MarkIndicator& ind) {
    DPoint first;
    DPoint last;
    // Cleared first because the record is reused: an early return must not leave the flag of an
    // earlier frame or animation set.
    ind.angleFlag = false;
    if (ind.objectCount != 3 || !locate(ind.objects[0], first) ||
        !locate(ind.objects[1], ind.vertex) || !locate(ind.objects[2], last)) {
        return;
    }
    const auto whole = [&](DPoint p) {
        return static_cast<int>(std::lround(std::hypot(p.x - ind.vertex.x, p.y - ind.vertex.y)));
    };
    const int toLast = whole(last);
    // With the last point 300 pixels away and the first 18, the last is out of range and 18 is
    // clamped to 25. The ticks reach 24 pixels inward, so at 25 they stop one pixel short of the
    // vertex.
    ind.radius = toLast >= kLeastAngleRadius && toLast <= kMostAngleRadius
                     ? toLast
                     : std::clamp(whole(first), kLeastAngleRadius, kMostAngleRadius);
    ind.angleFlag = directionFrom(ind.vertex, last, ind.startAngle) &&
                    directionFrom(ind.vertex, first, ind.endAngle);
}

// The vector's strokes run from just behind its start to its end.
void vectorShape(MarkIndicator& ind) {
    DPoint s;
    DPoint e;
    if (ind.objectCount != 2 || !locate(ind.objects[0], s) || !locate(ind.objects[1], e)) {
        return;
    }
    s = rounded(s);
    e = rounded(e);
    // For ten frames a step is a nineteenth of the vector. From (0,0) to (190,0) it is (10,0), and
    // drawStrokes then gives dashes 10 long, the first from about 8.2 to 18.2 and the tenth from
    // about 171.8 to 181.8.
    const double steps = 2.0 * ind.frameCount - 1;
    const DPoint step{(e.x - s.x) / steps, (e.y - s.y) / steps};
    ind.shapeA = {s, DPoint{s.x - step.x, s.y - step.y}};
    ind.shapeB = {DPoint{e.x + step.x, e.y + step.y}, e};
}

void threePointRatioShape(MarkIndicator& ind) {
    std::array<DPoint, 3> p;
    for (int i = 0; i < 3; ++i) {
        if (ind.objectCount != 3 ||
            !locate(ind.objects[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i)])) {
            return;
        }
        p[static_cast<std::size_t>(i)] = rounded(p[static_cast<std::size_t>(i)]);
    }
    // Both shapes end at the third point, so drawStrokes keeps that end still while the other
    // moves from the second point towards the first.
    ind.shapeA = {p[1], p[2]};
    ind.shapeB = {p[0], p[2]};
}

// The box of one point, rounded as the screen has it.
Rect16 pointBox(DPoint p) {
    const std::int16_t x = clampToSketchCoordinate(std::round(p.x));
    const std::int16_t y = clampToSketchCoordinate(std::round(p.y));
    return Rect16{x, y, x, y};
}

// A mirror is shown by rings at a third and two thirds of its stretch in
// the main view's visible part; without a view there is nothing to show.
bool mirrorShape(MarkIndicator& ind, Rect16& box) {
    Sketch* sketch = ind.sketch;
    const auto isViewSketch = modelServices().isViewSketch;
    if (sketch == nullptr || rectIsEmpty(sketch->window) || sketch->window.right == sketch->window.left ||
        (isViewSketch != nullptr && !isViewSketch(sketch))) {
        return false;
    }
    GObj* mirror = ind.objects[0];
    const PathMethods* methods = pathMethodsOf(mirror);
    if (methods == nullptr || methods->parameterRange == nullptr || methods->pointAtParameter == nullptr) {
        return false;
    }
    const Rect16 visible = sketch->window;
    const ParameterRange range = methods->parameterRange(mirror, &visible);
    // With a range of 0 to 300 the points lie at parameters 100 and 200. An endless range gives a
    // span that is not finite, and the mirror is then not shown.
    const double span = range.high - range.low;
    DPoint a;
    DPoint b;
    if (!std::isfinite(span) || !methods->pointAtParameter(mirror, range.low + span / 3, a) ||
        !methods->pointAtParameter(mirror, range.low + 2 * span / 3, b)) {
        return false;
    }
    a = rounded(a);
    b = rounded(b);
    // Each box is a single point given as both corners, so the first ring is a square of 8 by 8
    // pixels around it.
    ind.shapeA = {a, a};
    ind.shapeB = {b, b};
    box = pointBox(a);
    unionRect(box, pointBox(b));
    return true;
}

// An angle marker's ticks run just outside its outermost arc; the vertex is
// read again each frame, since the marker may move while they run.
void markerShape(MarkIndicator& ind) {
    auto reader = transformSources().markerArc;
    double radius = 0;
    // The radius is checked before rounding, as lround of a NaN or of a value too large has no
    // specified result. When the check fails ind.radius keeps an old value, which is why bounds
    // and drawing both ask angleFlag.
    ind.angleFlag = ind.objectCount == 1 && reader != nullptr &&
                    reader(ind.objects[0], ind.vertex, radius, ind.startAngle, ind.endAngle) &&
                    std::isfinite(radius) && radius >= 0 && radius < kSketchCoordinateLimit;
    if (ind.angleFlag) {
        ind.radius = static_cast<std::int32_t>(std::lround(radius));
    }
}

// The rectangle one unit either side of the system's origin.
Rect16 coordSysBox(const GObj* system) {
    const CoordSysData& data = coordSysData(system);
    // The units may be negative; absolute values keep left from passing right and top from passing
    // bottom. An origin of (200,150) with units 50 and -50 gives the box from (150,100) to
    // (250,200).
    const double ux = std::abs(data.xUnit);
    const double uy = std::abs(data.yUnit);
    if (!std::isfinite(ux) || !std::isfinite(uy) || !std::isfinite(data.origin.x) ||
        !std::isfinite(data.origin.y)) {
        return kEmptyRect16;
    }
    return Rect16{clampToSketchCoordinate(std::round(data.origin.x - ux)),
                  clampToSketchCoordinate(std::round(data.origin.y - uy)),
                  clampToSketchCoordinate(std::round(data.origin.x + ux)),
                  clampToSketchCoordinate(std::round(data.origin.y + uy))};
}

// Only the first object is ringed, so an extra object placed first by refreshMarkIndicator is the
// one shown, although the bounds cover all the objects.
void ringShape(MarkIndicator& ind) {
    const Rect16& box = ind.objects[0]->screenBox;
    ind.shapeA = {DPoint{static_cast<double>(box.left), static_cast<double>(box.top)},
                  DPoint{static_cast<double>(box.right), static_cast<double>(box.bottom)}};
}

DPoint between(DPoint a, DPoint b, double t) {
    return DPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

// Strokes and ticks grow by two a frame while the rings grow, then leave
// from the start.
void strokeRange(const MarkIndicator& ind, int& first, int& last) {
    // With five rings and ten frames, frames 1 to 5 show strokes from 1 up to 1, 3, 5, 7 and 9;
    // frame 6 shows 1 to 10, and frames 7 to 10 begin at 3, 5, 7 and 9. The pattern needs
    // frameCount to be twice ringCount, as showMarkIndicator sets it.
    const int f = ind.frame;
    const int n = ind.ringCount;
    if (f <= n) {
        first = 1;
        last = 2 * f - 1;
    } else {
        first = 2 * f - 2 * n - 1;
        last = ind.frameCount;
    }
}

void drawRingsAround(DrawPortServices& port, const MarkIndicator& ind, const std::array<DPoint, 2>& box) {
    // Frame 3 of ten draws rings 4, 8 and 12 pixels out, and so does frame 8: the rings leave from
    // the outermost inwards.
    const int k = markIndicatorVisibleCount(ind.frameCount, ind.ringCount, ind.frame);
    for (int i = 1; i <= k; ++i) {
        const auto out = static_cast<float>(kRingStep * i);
        const float l = static_cast<float>(box[0].x) - out;
        const float t = static_cast<float>(box[0].y) - out;
        const float r = static_cast<float>(box[1].x) + out;
        const float b = static_cast<float>(box[1].y) + out;
        if (ind.slot == kMarkCentre) {
            port.drawEllipseCurrentPen(l, t, r, b);
        } else {
            const float corners[8] = {l, t, r, t, r, b, l, b};
            port.drawPolygonCurrentPen(corners, 4);
        }
    }
}

void drawRings(DrawPortServices& port, const MarkIndicator& ind) {
    drawRingsAround(port, ind, ind.shapeA);
    // Among the slots that are ringed, only the mirror fills shapeB; for the others it may still
    // hold values of an earlier animation.
    if (ind.slot == kMarkMirror) {
        drawRingsAround(port, ind, ind.shapeB);
    }
}

// Nested rectangles about the middle of the bounds: k steps out and, inside,
// k - 1, a step reaching the bounds (less the pen's half) at the ring count.
void drawCoordSysRects(DrawPortServices& port, const MarkIndicator& ind) {
    const int k = markIndicatorVisibleCount(ind.frameCount, ind.ringCount, ind.frame);
    const Rect16& b = ind.bounds;
    const double cx = (b.left + b.right) / 2.0;
    const double cy = (b.top + b.bottom) / 2.0;
    // Bounds 100 wide with five rings give (50 - 2) / 5 = 9.6 pixels a step, so the fifth
    // rectangle lies 48 from the middle and the outer half of the 4 pixel pen ends at 50.
    const double stepX = ((b.right - b.left) / 2.0 - 2) / ind.ringCount;
    const double stepY = ((b.bottom - b.top) / 2.0 - 2) / ind.ringCount;
    for (int steps = k; steps >= k - 1 && steps >= 1; --steps) {
        const auto l = static_cast<float>(cx - steps * stepX);
        const auto t = static_cast<float>(cy - steps * stepY);
        const auto r = static_cast<float>(cx + steps * stepX);
        const auto btm = static_cast<float>(cy + steps * stepY);
        const float corners[8] = {l, t, r, t, r, btm, l, btm};
        port.drawPolygonCurrentPen(corners, 4);
    }
}

void drawStrokes(DrawPortServices& port, const MarkIndicator& ind) {
    int first = 0;
    int last = 0;
    strokeRange(ind, first, last);
    for (int j = first; j <= last; ++j) {
        // Dividing by one more than the frame count keeps the strokes off the two shapes
        // themselves: for ten frames t runs from 1/11 to 10/11.
        const double t = static_cast<double>(j) / (ind.frameCount + 1);
        const DPoint p = between(ind.shapeA[0], ind.shapeB[0], t);
        const DPoint q = between(ind.shapeA[1], ind.shapeB[1], t);
        port.drawLineCurrentPen(static_cast<float>(p.x), static_cast<float>(p.y),
                                static_cast<float>(q.x), static_cast<float>(q.y));
    }
}

void drawTicks(DrawPortServices& port, const MarkIndicator& ind) {
    int first = 0;
    int last = 0;
    strokeRange(ind, first, last);
    for (int j = first; j <= last; ++j) {
        // The ticks divide the sweep as the strokes do: from 0 to 1.1 radians with ten frames,
        // tick 1 stands at 0.1 and tick 10 at 1.0.
        const double a = ind.startAngle + static_cast<double>(j) / (ind.frameCount + 1) *
                                              (ind.endAngle - ind.startAngle);
        const DPoint u{std::cos(a), std::sin(a)};
        const DPoint p{ind.vertex.x + ind.radius * u.x, ind.vertex.y + ind.radius * u.y};
        // Gives a coordinate of the point on the tick's ray that lies `back` pixels nearer the
        // vertex than the radius; a radius of 100 puts the two dashes at 100 to 92 and 84 to 76.
        const auto at = [&](double back, int coordinate) {
            return static_cast<float>(coordinate == 0 ? p.x - back * u.x : p.y - back * u.y);
        };
        port.drawLineCurrentPen(at(0, 0), at(0, 1), at(8, 0), at(8, 1));
        port.drawLineCurrentPen(at(16, 0), at(16, 1), at(24, 0), at(24, 1));
    }
}

}  // namespace

bool isShortMarkIndicator(int slot) {
    return slot == kMarkAngleMeasure || slot == kMarkRatioMeasure || slot == kMarkFirstDistance ||
           slot == kMarkSecondDistance;
}

// Runs for each frame before its redraw. The objects are read again every time, so the animation
// follows them when they move.
void markIndicatorGeometry(MarkIndicator& ind) {
    // Empty bounds mean nothing to draw, so the early return for an undefined object hides the
    // indicator for this frame.
    ind.bounds = kEmptyRect16;
    Rect16 boxes = kEmptyRect16;
    for (int i = 0; i < ind.objectCount; ++i) {
        const GObj* obj = ind.objects[static_cast<std::size_t>(i)];
        if (!obj->defined) {
            return;
        }
        unionRect(boxes, obj->screenBox);
    }
    switch (ind.slot) {
        case kMarkCentre:
        case kMarkAngleMeasure:
        case kMarkRatioMeasure:
        case kMarkFirstDistance:
        case kMarkSecondDistance:
            ringShape(ind);
            ind.bounds = grown(boxes, kRingStep * ind.ringCount);
            break;
        case kMarkVectorEnd:
            vectorShape(ind);
            ind.bounds = grown(boxes, kRingStep);
            break;
        case kMarkSegmentRatioEnd:
            // The ends are written straight into the shapes; if either read fails the bounds stay
            // empty and the shapes are not drawn. Otherwise the strokes pass from the first
            // segment to the second, end by end.
            if (ind.objectCount == 2 && straightEnds(ind.objects[0], ind.shapeA) &&
                straightEnds(ind.objects[1], ind.shapeB)) {
                ind.bounds = grown(boxes, kRingStep);
            }
            break;
        case kMarkRatioThirdPoint:
            threePointRatioShape(ind);
            ind.bounds = grown(boxes, kRingStep);
            break;
        case kMarkAngleLast:
            angleShape(ind);
            if (ind.angleFlag) {
                ind.bounds = grown(ind.objects[1]->screenBox, ind.radius - kRingStep);
            }
            break;
        case kMarkMirror: {
            Rect16 points = kEmptyRect16;
            if (mirrorShape(ind, points)) {
                ind.bounds = grown(points, kRingStep * ind.ringCount);
            }
            break;
        }
        case kMarkAngleMarker:
            markerShape(ind);
            // The marker has no vertex point of its own: the vertex's box is
            // the point, and the ticks' pen reaches past the radius.
            if (ind.angleFlag) {
                ind.bounds = grown(pointBox(ind.vertex), ind.radius + kRingStep);
            }
            break;
        case kMarkCoordSys:
            if (ind.objectCount == 1 && ind.objects[0]->kind == kind::CoordSys) {
                ind.bounds = coordSysBox(ind.objects[0]);
            }
            break;
        default:
            break;
    }
}

// Paints from the stored bounds, shapes and frame without changing them, so a redraw for another
// reason repeats the same frame.
OverlayListener* drawMarkIndicator(OverlayListener* listener, const Rect16&, DrawContext*) {
    auto& ind = static_cast<MarkIndicator&>(*listener);
    DrawPortServices* port = drawPortServices();
    if (port == nullptr || rectIsEmpty(ind.bounds)) {
        return listener;
    }
    CurrentDrawingState& state = port->currentDrawingState();
    // The port hands out its drawing state by reference, so a copy is kept and put back after the
    // switch; otherwise the pen set here would stay in force for whatever is drawn next.
    const CurrentDrawingState saved = state;
    state.color = 0;
    state.penWidth = kStrokeWidth;
    state.penStyle = 2;
    switch (ind.slot) {
        case kMarkVectorEnd:
        case kMarkSegmentRatioEnd:
        case kMarkRatioThirdPoint:
            drawStrokes(*port, ind);
            break;
        case kMarkAngleLast:
        case kMarkAngleMarker:
            if (ind.angleFlag) {
                drawTicks(*port, ind);
            }
            break;
        case kMarkCoordSys:
            drawCoordSysRects(*port, ind);
            break;
        default:
            // Rings need the thin pen: standing 4 pixels apart, they would touch and fill the gaps
            // if drawn 4 pixels wide.
            state.penWidth = 1;
            drawRings(*port, ind);
            break;
    }
    state = saved;
    return listener;
}

}  // namespace trellion
