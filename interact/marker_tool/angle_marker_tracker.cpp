/*
 * Chooses the angle a drag would mark and keeps its preview current. A successful start fixes the
 * mode for the tracker's life: a pressed point fills vertexObject and its directions, a pressed
 * straight fills pressed and pressParameter. Each pointer move then clears valid, recomputes the
 * two directions, vertex and sense through that mode's update, and invalidates the old and new
 * preview boxes. Painting happens later, when the overlay listener is called with the area to
 * redraw. The tracker stays linked as a listener until it is freed, so it must not be deleted
 * directly.
 */
#include "interact/marker_tool/angle_marker_tracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "actions/actions_state.h"
#include "core/math_constants.h"
#include "draw/shapes/geometric_kinds/angle_marker_shapes.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "interact/pointer/hit_test.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/points/intersections.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// Vertex mode: the pointer starts beyond the point's radius plus this; up to
// the near reach it marks the angle around it, beyond it the spread grows
// over one more reach to almost a half turn each way.
constexpr double kStartClearance = 5;
constexpr double kNearReach = 120;
// The wedge spans at most 2 * 3.1102 = 6.2204 radians, which stays short of a full turn of 6.2832.
constexpr double kWidestSpread = 3.110176727053902;
constexpr double kSmallestSweep = 1e-8;
// Just under a full turn, so two directions that coincide are refused both at sweep 0 and at sweep
// 2 pi.
constexpr double kLargestSweep = 6.2831852971796005;
constexpr double kArrowFlipShare = 0.6;
// Straight mode: the pointer has left the line beyond its width plus this.
constexpr double kLeaveDistance = 10;
constexpr int kAngleMarkerColourClass = 13;
constexpr float kPreviewFill = 0.25f;
constexpr float kSpreadPen = 0.5f;

GObjHead defaultStyle() {
    GObjHead head;
    // Without the service the head keeps its default values, and those set the preview's pen and
    // size.
    if (const auto style = modelServices().defaultObjectStyle) {
        style(&head);
    }
    return head;
}

DPoint asPoint(Point16 p) {
    return DPoint{double(p.x), double(p.y)};
}

int sideOf(const StraightLine& line, DPoint at) {
    // The sign of the cross product of the line's direction with the vector from p1. A point
    // exactly on the line gives 0, which updateStraightMode does not take for a change of side.
    const double cross = line.dx * (at.y - line.p1.y) - line.dy * (at.x - line.p1.x);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

int signOf(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

bool isStraightObject(const GObj* obj) {
    return obj != nullptr && genusIsA(obj->genus, genus::Straight);
}

// Where two straights cross within both extents, with the positions on each.
bool crossing(GObj* first, GObj* second, DPoint& at, LinePositions& positions) {
    // The types go in the opposite order to the lines, the second line's first, as in the call in
    // updateStraightMode. Keep both calls in step if either changes.
    return intersectLines(straightData(first).line, straightData(second).line,
                          straightTypeOf(second), straightTypeOf(first), at, &positions);
}

// Some other shown, defined straight leaves one of its crossings with it.
bool othersLeaveCrossings(GObj* straight) {
    // canStartAngleMarker has already refused a null sketch, so none is checked for here.
    const Sketch* sketch = currentSketch();
    for (GObj* other = sketch->firstObject; other != nullptr; other = other->next) {
        if (other == straight || !isStraightObject(other) || other->defined == 0 ||
            other->hidden != kShown) {
            continue;
        }
        DPoint at;
        LinePositions positions;
        std::vector<DirectionRecord> leaving;
        if (crossing(straight, other, at, positions)) {
            // A crossing counts when the other straight continues from it at least one way,
            // because otherStraightUpdate takes one side of the angle from these directions.
            straightDirectionsAt(other, at, leaving);
            if (!leaving.empty()) {
                return true;
            }
        }
    }
    return false;
}

double distanceToStraight(GObj* straight, DPoint at) {
    const StraightLine& line = straightData(straight).line;
    // The parameter is 0 at the start and 1 at the end of a segment. A line leaves it free, a ray
    // stops it at 0 and a segment at both ends, so 1.4 on a segment becomes 1 and the distance is
    // measured to its end point.
    double t = straightParameterOf(straight, at);
    const StraightType type = straightTypeOf(straight);
    t = type == kLineStraight ? t : std::max(t, 0.0);
    t = type == kSegmentStraight ? std::min(t, 1.0) : t;
    const DPoint foot = pointAlongLine(line, t);
    return std::hypot(at.x - foot.x, at.y - foot.y);
}

void updateVertexMode(AngleMarkerTracker& t, DPoint pointer) {
    t.valid = false;
    t.spreadRadius = 0;
    GObj* v = t.vertexObject;
    if (v->defined == 0) {
        return;
    }
    const DPoint at = pointData(v).location;
    const double dx = pointer.x - at.x;
    const double dy = pointer.y - at.y;
    const double d = std::hypot(dx, dy);
    double radius = 0;
    double outline = 0;
    pointMetricsOf(v, radius, outline);
    // Too close to the point the angle of the pointer means little. With valid and the spread
    // radius already cleared, nothing is shown.
    if (d < radius + kStartClearance) {
        return;
    }
    const double theta = std::atan2(dy, dx);
    DirectionRecord spare;
    if (d <= kNearReach) {
        t.valid = neighbourDirections(t.directions, theta, &t.a, &t.b);
    } else {
        // At distance 180 the share is (180 - 120) / 120 = 0.5, so the wedge opens about 1.555
        // radians each way; from 240 on it stays at the widest spread.
        const double spread = std::min((d - kNearReach) / kNearReach, 1.0) * kWidestSpread;
        double low = theta - spread;
        double high = theta + spread;
        // Brings the low edge back above -pi and moves the high edge with it, so that high - low
        // keeps the width of the wedge. The high edge may therefore lie beyond pi.
        if (low <= -kPi) {
            low += kTwoPi;
            high += kTwoPi;
        }
        t.spreadRadius = 1.5 * t.previewRadius;
        t.spreadStart = low;
        t.spreadEnd = high;
        // A comes from the neighbours of the low edge and B from those of the high edge, so the
        // marked angle can take in directions inside the wedge. The spare record takes the
        // neighbour not wanted.
        t.valid = neighbourDirections(t.directions, low, &t.a, &spare) &&
                  neighbourDirections(t.directions, high, &spare, &t.b);
    }
    // Set even when no angle is valid: a spread radius alone makes trackAngleMarkerDrag compute a
    // box around this vertex.
    t.vertex = at;
    if (t.valid) {
        const double sweep = t.b.angle - t.a.angle;
        t.valid = sweep >= kSmallestSweep && sweep <= kLargestSweep;
    }
    // With A at 0 and B at 1.5 the sense becomes 1 once the pointer's angle passes 0.9. Without an
    // arrow it stays 0.
    t.sense = t.arrow && theta - t.a.angle > kArrowFlipShare * (t.b.angle - t.a.angle) ? 1 : 0;
    t.exchanged = false;
}

// Straight mode, the pointer over another straight: the angle at their
// crossing between the other's side under the pointer and the pressed
// straight's side toward the press.
bool otherStraightUpdate(AngleMarkerTracker& t, GObj* other, DPoint pointer) {
    DPoint at;
    LinePositions positions;
    if (!crossing(t.pressed, other, at, positions)) {
        return false;
    }
    const StraightLine& pressedLine = straightData(t.pressed).line;
    const double u = straightParameterOf(t.pressed, at);
    const double v = straightParameterOf(other, at);
    const double pointerOnOther = straightParameterOf(other, pointer);
    // The pointer is projected on the other straight, and its position relative to the crossing
    // names the wanted side.
    const int wanted = pointerOnOther - v > 0 ? kStraightForward : kStraightBackward;
    std::vector<DirectionRecord> leaving;
    straightDirectionsAt(other, at, leaving);
    const auto found = std::find_if(leaving.begin(), leaving.end(),
                                    [wanted](const DirectionRecord& d) { return d.code == wanted; });
    // The other straight may end at the crossing on that side, and then there is no angle. The
    // tracker is still unchanged at this point.
    if (found == leaving.end()) {
        return false;
    }
    DirectionRecord a = *found;
    const double alpha = std::atan2(pressedLine.dy, pressedLine.dx);
    // The press lies forward of the crossing when u is below its parameter; otherwise the opposite
    // direction is taken, turned by pi toward zero, so an alpha of 2 gives about -1.14.
    DirectionRecord b = u < t.pressParameter
                            ? DirectionRecord{alpha, t.pressed, kStraightForward}
                            : DirectionRecord{alpha > 0 ? alpha - kPi : alpha + kPi, t.pressed,
                                              kStraightBackward};
    if (b.angle < a.angle) {
        std::swap(a, b);
    }
    // After the swap A has the smaller angle. A gap over half a turn means the smaller angle runs
    // the other way, through the cut at pi.
    bool reflex = a.angle + kPi < b.angle;
    int g = 0;
    // The pointer has gone round the vertex when it last crossed the pressed line beyond it, seen
    // from the press. With the press at 0.2, the vertex at 0.5 and the crossing at 0.8 the signs
    // differ, and the other of the two angles is taken. A crossing at 0.3 changes nothing.
    if (t.crossings > 0 &&
        signOf(u - t.pressParameter) != signOf(u - t.crossingParameter)) {
        reflex = !reflex;
        g = 1;
    }
    t.sense = ((g == 1) == (t.side == 1)) == (u < t.pressParameter) ? 1 : 0;
    t.exchanged = false;
    // Angles -2 and 2 become 2 and 4.283, a sweep of 2.283. Just the angles change places: each
    // record keeps its object and code, so the sense from A to B is inverted too, and exchanged
    // lets the preview undo that.
    if (reflex) {
        const double oldA = a.angle;
        a.angle = b.angle;
        b.angle = oldA + kTwoPi;
        t.exchanged = true;
        t.sense = 1 - t.sense;
    }
    t.a = a;
    t.b = b;
    t.vertex = at;
    // Drops a point found by an earlier move along the pressed straight, which would otherwise
    // pass for this vertex.
    t.foundVertex = nullptr;
    return true;
}

// Straight mode, the pointer back on the pressed straight: a point built on
// it between the press and the pointer is the vertex of a straight angle.
bool pressedStraightUpdate(AngleMarkerTracker& t, DPoint pointer) {
    const StraightLine& line = straightData(t.pressed).line;
    const double pointerParameter = straightParameterOf(t.pressed, pointer);
    const double span = pointerParameter - t.pressParameter;
    // The span is the divisor of the shares below.
    if (span == 0) {
        return false;
    }
    GObj* best = nullptr;
    double bestShare = 0;
    for (GObj* child : listPointers<GObj>(t.pressed->children)) {
        if (child->kind != kind::Point || child->hidden != kShown || child->defined == 0) {
            continue;
        }
        // The share is 0 at the press and 1 at the pointer: a press at 0.2, a pointer at 0.7 and a
        // point at 0.55 give 0.7. Points near either end are passed over, and of the rest the one
        // farthest from the press wins.
        const double share =
            (straightParameterOf(t.pressed, pointData(child).location) - t.pressParameter) / span;
        if (share > 0.1 && share < 0.9 && (best == nullptr || share > bestShare)) {
            best = child;
            bestShare = share;
        }
    }
    if (best == nullptr) {
        return false;
    }
    const double alpha = std::atan2(line.dy, line.dx);
    const double first = t.side == 1 ? alpha + kPi : alpha;
    t.a = {first, t.pressed, kStraightForward};
    t.b = {first + kPi, t.pressed, kStraightBackward};
    t.sense = (pointerParameter < t.pressParameter) != (t.side == 1) ? 1 : 0;
    t.exchanged = false;
    t.foundVertex = best;
    t.vertex = pointData(best).location;
    return true;
}

int acceptStraight(GObj* obj, Point16, void*) {
    return isStraightObject(obj) ? 1 : 0;
}

void updateStraightMode(AngleMarkerTracker& t, Point16 pointer) {
    const DPoint p = asPoint(pointer);
    const StraightLine& line = straightData(t.pressed).line;
    t.valid = false;
    // Leaving the line is remembered for the whole drag, so coming back near it no longer
    // suppresses the marker.
    if (!t.leftLine) {
        if (distanceToStraight(t.pressed, p) <= penWidthOf(t.pressed) + kLeaveDistance) {
            return;
        }
        t.leftLine = true;
        t.side = sideOf(line, p);
        t.crossings = 0;
        t.lastPoint = pointer;
    } else {
        const int side = sideOf(line, p);
        // A pointer exactly on the line is neither a crossing nor a new last point, so the path
        // below runs between two points on opposite sides.
        if (side != 0 && side != t.side) {
            ++t.crossings;
            t.side = side;
            StraightLine path;
            setLineFromPoints(path, asPoint(t.lastPoint), p);
            DPoint at;
            LinePositions positions;
            // The path is the segment and the pressed straight counts as an endless line, so
            // passing beyond its end is a crossing too. If none is found, the press parameter
            // makes the signs in otherStraightUpdate agree and no reflex turn follows.
            t.crossingParameter =
                intersectLines(line, path, kSegmentStraight, kLineStraight, at, &positions)
                    ? straightParameterOf(t.pressed, at)
                    : t.pressParameter;
        }
        // Must come after the crossing test, which needs the previous point.
        if (side != 0) {
            t.lastPoint = pointer;
        }
    }
    PickFilter filter;
    filter.accept = acceptStraight;
    GObj* hit = hitTestSketch(pointer, nullptr, false, nullptr, &filter);
    if (hit == nullptr || !isStraightObject(hit)) {
        return;
    }
    // Both updates write to the tracker only once they are sure to succeed, so a refusal leaves
    // the earlier choice in place but not valid.
    t.valid = hit == t.pressed ? pressedStraightUpdate(t, p) : otherStraightUpdate(t, hit, p);
}

Rect16 trackerBox(const AngleMarkerTracker& t) {
    const double radius =
        t.vertexObject != nullptr && t.spreadRadius > 0 ? t.spreadRadius : t.previewRadius;
    const Point16 c = roundToSketchPoint(t.vertex);
    // The margin covers the truncated radius and the rounded centre; a radius of 12.7 reaches 22
    // units.
    const int reach = static_cast<int>(radius) + 10;
    return Rect16{clampToInt16(c.x - reach), clampToInt16(c.y - reach), clampToInt16(c.x + reach),
                  clampToInt16(c.y + reach)};
}

bool shows(const AngleMarkerTracker& t) {
    return t.valid || t.spreadRadius > 0;
}

OverlayListener* drawAngleMarkerTracker(OverlayListener* listener, const Rect16& rect,
                                        DrawContext* context) {
    auto* t = static_cast<AngleMarkerTracker*>(listener);
    if (t->valid && rectsIntersect(t->box, rect) && context != nullptr) {
        drawAngleMarkerPreview(*t, context->port);
    }
    return listener;
}

}  // namespace

double defaultMarkerSize() {
    return pointStyleMetric(defaultStyle().pointSize).markerSize;
}

void drawAngleMarkerPreview(const AngleMarkerTracker& t, DrawPort* port) {
    const SketchPreferences* prefs = sketchPrefs();
    const ColorRef colour = prefs != nullptr ? prefs->componentColors[kAngleMarkerColourClass] : 0;
    int arrow = 0;
    if (t.arrow) {
        // The arrow is relative to the drawn sweep, the sense to records A and B. After an
        // exchange these run opposite ways, hence the inverted choice.
        arrow = t.exchanged ? (t.sense ? -1 : 1) : (t.sense ? 1 : -1);
    }
    const PointD vertex{t.vertex.x, t.vertex.y};
    const float pen = lineStyleMetric(defaultStyle().lineWidth).baseWidth;
    drawAngleMarkerArc(port, vertex, arrow, pen, kPreviewFill, &colour, 0, t.previewRadius,
                       t.a.angle, t.b.angle);
    if (t.spreadRadius > 0) {
        drawAngleMarkerArc(port, vertex, 0, kSpreadPen, 1.0f, nullptr, 0, t.spreadRadius,
                           t.spreadStart, t.spreadEnd);
    }
}

bool canStartAngleMarker(Point16 point, GObj* obj, bool* vertexMode) {
    // On this early refusal vertexMode is left untouched, so callers must not read it unless they
    // set it first.
    if (obj == nullptr || currentSketch() == nullptr || !gobjHitAt(point, obj)) {
        return false;
    }
    if (obj->kind == kind::Point) {
        *vertexMode = true;
        return directionsAtPoint(obj).size() >= 2;
    }
    *vertexMode = false;
    return isStraightObject(obj) && othersLeaveCrossings(obj);
}

AngleMarkerTracker* newAngleMarkerTracker(bool highlight, GObj* obj, Point16 press) {
    bool vertexMode = false;
    if (!canStartAngleMarker(press, obj, &vertexMode)) {
        return nullptr;
    }
    auto* t = new (std::nothrow) AngleMarkerTracker;
    if (t == nullptr) {
        return nullptr;
    }
    if (vertexMode) {
        t->vertexObject = obj;
        // Taken once at the press; the moves that follow reuse these directions while reading the
        // point's location afresh.
        t->directions = directionsAtPoint(obj);
        t->arrow = actionsState().defaultAngleMarkerArrow != 0;
    } else {
        t->pressed = obj;
        t->pressParameter = straightParameterOf(obj, asPoint(press));
        t->arrow = true;
    }
    t->highlighted = highlight ? obj : nullptr;
    t->previewRadius = defaultMarkerSize();
    // Linked after the fields are set, since the listener draws from them. From here the tracker
    // must end in freeAngleMarkerTracker or in createAngleMarker, which frees it.
    addOverlayListener(t, drawAngleMarkerTracker);
    return t;
}

bool trackAngleMarkerDrag(Point16 pointer, AngleMarkerTracker* t) {
    // The old box has to be invalidated before the update overwrites the state it was made from,
    // or the previous preview would stay on screen.
    if (shows(*t)) {
        sketchInvalidateRect(t->box);
    }
    if (t->vertexObject != nullptr) {
        updateVertexMode(*t, asPoint(pointer));
    } else {
        updateStraightMode(*t, pointer);
    }
    if (shows(*t)) {
        t->box = trackerBox(*t);
        sketchInvalidateRect(t->box);
    }
    if (t->highlighted != nullptr) {
        const std::uint8_t flags = gobjDrawFlags(t->highlighted);
        // The highlight gives way while a preview shows and returns when it goes; the object is
        // redrawn only when its flags change.
        const std::uint8_t wanted = shows(*t) ? flags & ~kDrawHighlighted : flags | kDrawHighlighted;
        if (wanted != flags) {
            setGObjDrawFlags(t->highlighted, wanted);
            invalidateGObj(t->highlighted);
        }
    }
    return t->valid;
}

void freeAngleMarkerTracker(AngleMarkerTracker* t) {
    if (t == nullptr) {
        return;
    }
    sketchInvalidateRect(t->box);
    // Unlinked before the delete, or the overlay list would keep a pointer to freed memory.
    removeOverlayListener(t);
    delete t;
}

}  // namespace trellion
