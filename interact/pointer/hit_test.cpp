/*
 * Finds what lies under a point of the current sketch and whether two paths cross there.
 * hitTestSketch walks the layers from the highest down, applies filter, box and the kind's own
 * test, and turns to labels and axis bands only when no object was hit. For a path it asks
 * intersectionAt for a second path near the point; intersectionNear computes the crossing and
 * stores it in the interact state. A caller that gets kHitIntersection reads it through
 * lastIntersection before another search replaces it.
 */
#include "interact/pointer/hit_test.h"

#include <cmath>

#include "draw/port/drawing_pass/style_metrics.h"
#include "interact/interact_state.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/axis_kind.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/points/intersections.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr int kButtonLayer = 9;
constexpr int kAxisLayer = 4;
constexpr int kIntersectionMargin = 3;

// Falls back to 1 without a sketch or with a zoom of 0 or less, so the divisions by it are always
// defined.
double sketchZoom() {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr && sketch->zoom > 0 ? sketch->zoom : 1.0;
}

// The tests that need no geometry. Undefined, hidden and preview objects fail whatever the filter
// says; a filter genus of 0 lets every genus through, and a missing accept callback accepts.
bool passesFilterBefore(GObj* obj, Point16 point, const PickFilter* filter) {
    if (!obj->defined || obj->hidden != kShown || obj->preview) {
        return false;
    }
    if (filter == nullptr) {
        return true;
    }
    if (filter->genus != 0 && !genusIsA(obj->genus, filter->genus)) {
        return false;
    }
    return filter->accept == nullptr || filter->accept(obj, point, filter->data) != 0;
}

// Asked after the geometric test in hitTestSketch, so a confirm callback that keeps notes, as
// object picking does, hears only of objects really at the point.
bool passesConfirm(GObj* obj, Point16 point, const PickFilter* filter) {
    return filter == nullptr || filter->confirm == nullptr ||
           filter->confirm(obj, point, filter->data) != 0;
}

bool onActivePart(GObj* obj, Point16 point) {
    const auto active = interactServices().onActivePart;
    return active != nullptr && active(obj, point);
}

bool geometricHit(GObj* obj, Point16 point, const Rect16& pickBox, bool includeAll) {
    // The box test comes first because it is cheap and spares most objects the kind's exact test.
    // An object that is not selectable can still be hit on its active part, or when the caller
    // includes all.
    if (!rectsIntersect(obj->screenBox, pickBox)) {
        return false;
    }
    if (!includeAll && !obj->selectable && !onActivePart(obj, point)) {
        return false;
    }
    const KindClass& kc = kindClass(obj->kind);
    return kc.hitTest != nullptr && kc.hitTest(point, obj);
}

// A ring walked from top to bottom: the one drawn just below the start
// first, the start itself last. The drawing pass draws forward from the
// head, so the head's predecessor is the topmost.
template <typename Visit>
GObj* walkRing(GObj* start, Visit visit) {
    if (start == nullptr) {
        return nullptr;
    }
    // For a ring drawn A, B, C with head A, the visits are C, B, A. A ring of one object is
    // visited once, since its predecessor is itself. `visit` must not take objects out of the
    // ring.
    GObj* obj = start->ringPrevious;
    for (;;) {
        if (visit(obj)) {
            return obj;
        }
        if (obj == start) {
            return nullptr;
        }
        obj = obj->ringPrevious;
    }
}

GObj* ringStart(const Sketch& sketch, int layer, bool buttonsFromHead) {
    GObj* head = sketch.layerRings[static_cast<std::size_t>(layer)];
    if (buttonsFromHead && layer == kButtonLayer) {
        return head;
    }
    // Starting at the last selected object makes it the last one visited, so the objects below it
    // get their turn first: in a ring A, B, C with C marked the order is B, A, C. A mark that has
    // left the ring is ignored.
    GObj* mark = sketch.lastSelectedInLayer[static_cast<std::size_t>(layer)];
    return mark != nullptr && isInLayerRing(*mark) ? mark : head;
}

bool drawsFunction(const GObj* obj) {
    return genusIsA(obj->genus, genus::FunctionPlot);
}

// Whether the object may be one of the two paths at a crossing: its kind
// says so (a plot by whether it draws a connected curve), whatever its
// genus. The genus's intersection family is the family of a tool's new
// object: derived genera (a perpendicular, an axis, an arc) carry none.
bool intersectable(const GObj* obj) {
    return isPathGObj(obj);
}

// For filled shapes: a hit inside gives 0, and only a hit on the outline counts as a path.
int boundaryFlag(GObj* obj, Point16 point) {
    const double tolerance = pickToleranceInSketch();
    const double pen = penWidthOf(obj);
    switch (obj->kind) {
        case kind::Polygon:
            return polygonEdgeHit(polygonData(obj), point, tolerance) ? kHitPath : 0;
        case kind::CircleInterior: {
            const CircleGeometry& circle = circleData(obj);
            return circleOutlineHit(circle.screenCentre, point, circle.screenRadius,
                                    static_cast<int>(pen), tolerance)
                       ? kHitPath
                       : 0;
        }
        case kind::ArcInterior:
            return arcInteriorEdgeHit(arcData(obj), arcFormOf(obj), point, pen, tolerance)
                       ? kHitPath
                       : 0;
        default:
            return 0;
    }
}

// Lines, circles, axes, arcs and function plots are paths wherever they are hit, and only these
// are tested for a crossing. The crossing test also stores its result for lastIntersection.
int hitFlagsOf(GObj* obj, Point16 point, const PickFilter* filter) {
    switch (obj->kind) {
        case kind::Straight:
        case kind::Circle:
        case kind::Axis:
        case kind::Arc:
            break;
        case kind::Sampler:
            if (!drawsFunction(obj)) {
                return 0;
            }
            break;
        default:
            return boundaryFlag(obj, point);
    }
    int flags = kHitPath;
    if (intersectable(obj) && intersectionAt(obj, point, nullptr, filter)) {
        flags |= kHitIntersection;
    }
    return flags;
}

// The line form of a path: a straight, an axis's line, an arc's chord.
bool lineForm(GObj* obj, StraightLine& line, StraightType& type) {
    switch (obj->kind) {
        case kind::Straight:
            line = straightData(obj).line;
            type = straightTypeOf(obj);
            return true;
        case kind::Axis:
            line = gobjKindData<AxisData>(obj)->straight.line;
            type = kLineStraight;
            return true;
        case kind::Arc:
            type = kSegmentStraight;
            // An arc that answers here is treated as a segment, and circleForm refuses the same
            // arcs. An arc thus has either a line form or a circle form, never both.
            return straightOrChord(arcData(obj), arcFormOf(obj), line);
        default:
            return false;
    }
}

bool circleForm(GObj* obj, CircleLike& circle) {
    switch (obj->kind) {
        case kind::Circle:
            circle = circleLikeOf(circleData(obj));
            return true;
        case kind::Arc: {
            StraightLine chord;
            if (straightOrChord(arcData(obj), arcFormOf(obj), chord)) {
                return false;
            }
            circle = circleLikeOf(arcData(obj), arcFormOf(obj));
            return true;
        }
        default:
            return false;
    }
}

bool isCircleForm(GObj* obj) {
    CircleLike unused;
    return circleForm(obj, unused);
}

struct Crossing {
    DPoint point;
    std::int32_t constraint = 0;
    bool found = false;
};

// The candidate is cut to whole units first, and the reach is a square: with the pointer at 100
// and a reach of 3, a candidate at 103.9 becomes 103 and still counts.
bool withinReach(DPoint candidate, Point16 point, int reach) {
    const double x = std::trunc(candidate.x);
    const double y = std::trunc(candidate.y);
    return std::fabs(x - point.x) <= reach && std::fabs(y - point.y) <= reach;
}

// Left squared because it is only compared.
double squaredDistance(DPoint a, Point16 b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Of two candidates the nearer counts, the first on a tie.
void takeNearer(Crossing* best, const Crossing& candidate, Point16 point) {
    if (!best->found ||
        squaredDistance(candidate.point, point) < squaredDistance(best->point, point)) {
        *best = candidate;
    }
}

// Keeps the crossing for the press that made the hit.
bool rememberIntersection(GObj* first, GObj* second, const Crossing& crossing) {
    // The order of the two objects matters: they become the parents of the constructed point in
    // this order, under this constraint. The return is true so that the call can end a condition.
    LastIntersection& last = interactState().lastIntersection;
    last.first = first;
    last.second = second;
    last.constraint = crossing.constraint;
    last.point = crossing.point;
    return true;
}

}  // namespace

double penPickMargin() {
    return lineStyleMetric(kThinLine).width / 2.0;
}

int pickTolerance() {
    double extra = 0;
    if (const auto margin = interactServices().extraPickMargin) {
        extra = margin();
    }
    // Dividing by the zoom keeps the reach about constant on the screen. With a magnetism of 5,
    // zoom 2 and no extra margin, 2.5 is cut to 2; at zoom 0.5 it is 10.
    return static_cast<int>(std::trunc(globalPreferences().magnetism / sketchZoom() + extra));
}

// Computes where two paths cross and answers whether that is within reach of the point. Only a
// success changes the remembered intersection; pairs without a line or circle form give false.
bool intersectionNear(GObj* first, GObj* second, Point16 point) {
    // Wider than the plain pick tolerance by the margin of 3: a magnetism of 5 at zoom 2 gives
    // 5.5, cut to 5. The service's extra margin is not added here.
    const int reach = static_cast<int>(
        std::trunc(globalPreferences().magnetism / sketchZoom() + kIntersectionMargin));
    GObj* a = first;
    GObj* b = second;
    Crossing best;
    if (isSampledPath(a) || isSampledPath(b)) {
        // Loci and plots have no closed form: their crossings come from the
        // path-pair cache.
        best.constraint = constraint::InterApproxPathStitchedPath_C;
        const DPoint pointer{static_cast<double>(point.x), static_cast<double>(point.y)};
        // The pair is put in order before the cache is asked, and it is remembered in that same
        // order. The point is compared only after the cache has found one.
        best.found = orderPathIntersectionParents(a, b) &&
                     cachedPathIntersection(a, b, pointer, best.point) &&
                     withinReach(best.point, point, reach);
        return best.found && rememberIntersection(a, b, best);
    }
    // A circle goes second when there is one.
    if (isCircleForm(a) && !isCircleForm(b)) {
        // After the exchange a first object in circle form means that both are circles, so the
        // cases left are two circles, line with circle, and line with line.
        std::swap(a, b);
    }
    CircleLike circleA;
    CircleLike circleB;
    StraightLine lineA;
    StraightType typeA = kLineStraight;
    if (circleForm(a, circleA)) {
        if (!circleForm(b, circleB)) {
            return false;
        }
        const std::int32_t constraints[2] = {constraint::CircleIntersection1,
                                             constraint::CircleIntersection2};
        // Two circles can cross twice. The sign 1 belongs to the first constraint and -1 to the
        // second; this pairing has to stay, since the constraint is all that tells the new point
        // which of the two crossings it is.
        for (int i = 0; i < 2; ++i) {
            Crossing c;
            c.constraint = constraints[i];
            if (intersectCircles(circleA, circleB, i == 0 ? 1 : -1, c.point) &&
                withinReach(c.point, point, reach)) {
                c.found = true;
                takeNearer(&best, c, point);
            }
        }
    } else {
        if (!lineForm(a, lineA, typeA)) {
            return false;
        }
        StraightLine lineB;
        StraightType typeB = kLineStraight;
        if (circleForm(b, circleB)) {
            const std::int32_t constraints[2] = {constraint::Intersection1,
                                                 constraint::Intersection2};
            // The same pairing of sign and constraint as for two circles, with the line's type
            // passed along so that the crossing is sought on a segment or line as the object has
            // it.
            for (int i = 0; i < 2; ++i) {
                Crossing c;
                c.constraint = constraints[i];
                if (intersectStraightCircle(nullptr, lineA, circleB, typeA, i == 0 ? 1 : -1,
                                            c.point) &&
                    withinReach(c.point, point, reach)) {
                    c.found = true;
                    takeNearer(&best, c, point);
                }
            }
        } else if (lineForm(b, lineB, typeB)) {
            Crossing c;
            c.constraint = constraint::Intersection;
            if (intersectLines(lineA, lineB, typeB, typeA, c.point, nullptr) &&
                withinReach(c.point, point, reach)) {
                c.found = true;
                best = c;
            }
        } else {
            return false;
        }
    }
    return best.found && rememberIntersection(a, b, best);
}

bool intersectionAt(GObj* first, Point16 point, const Rect16* pickBox, const PickFilter* filter) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return false;
    }
    const Rect16 box = pickBox != nullptr ? *pickBox : grownRect({point.x, point.y, point.x, point.y},
                                                                 pickTolerance());
    static constexpr KindId kSecondPathKinds[] = {kind::Arc,      kind::ArcInterior,
                                                  kind::CircleInterior, kind::Polygon,
                                                  kind::Straight, kind::Circle, kind::Axis};
    // Kinds may share a layer, so each layer is walked once at most. The walk takes whatever the
    // ring holds, and intersectable decides which objects count.
    bool searched[kLayerCount] = {};
    for (KindId k : kSecondPathKinds) {
        const std::int32_t layer = kindClass(k).layer;
        if (layer < 0 || layer >= kLayerCount || searched[layer]) {
            continue;
        }
        searched[layer] = true;
        GObj* head = sketch->layerRings[static_cast<std::size_t>(layer)];
        // Starts at the head, not at the last selected object, so the topmost second path comes
        // first. The search stops at the first path with a crossing in reach, even if a lower one
        // crosses nearer.
        GObj* found = walkRing(head, [&](GObj* obj) {
            if (obj == first || !obj->defined || obj->hidden != kShown || obj->preview ||
                !intersectable(obj) || !rectsIntersect(obj->screenBox, box)) {
                return false;
            }
            const KindClass& kc = kindClass(obj->kind);
            if (kc.hitTest == nullptr || !kc.hitTest(point, obj)) {
                return false;
            }
            // The second path has a callback of its own; the filter's genus, accept and confirm
            // are not applied to it.
            if (filter != nullptr && filter->secondPathAccept != nullptr &&
                filter->secondPathAccept(obj, point, filter->data) == 0) {
                return false;
            }
            // A path that is hit but does not cross within reach does not end the walk; the next
            // one below is tried.
            return intersectionNear(first, obj, point);
        });
        if (found != nullptr) {
            return true;
        }
    }
    return false;
}

const LastIntersection& lastIntersection() {
    return interactState().lastIntersection;
}

// The filter without geometry, for callers that found the object by its label or tick band, where
// its own shape need not lie under the point.
bool pickableObjectAt(GObj* obj, Point16 point, const PickFilter* filter) {
    return obj != nullptr && passesFilterBefore(obj, point, filter) &&
           passesConfirm(obj, point, filter);
}

GObj* labelAt(Point16 point) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    // Layer 0 is not searched, here or in hitTestSketch. Only a shown label that the kind places
    // separately from the object can be found.
    for (int layer = kLayerCount - 1; layer >= 1; --layer) {
        GObj* found = walkRing(ringStart(*sketch, layer, false), [&](GObj* obj) {
            if (!obj->defined || obj->hidden != kShown || !obj->label.showLabel) {
                return false;
            }
            const KindClass& kc = kindClass(obj->kind);
            if (kc.hasSeparateLabel == nullptr || !kc.hasSeparateLabel(obj)) {
                return false;
            }
            Rect16 rect;
            return getLabelRect(obj, &rect) && pointInRect16(rect, point);
        });
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

GObj* axisBandAt(Point16 point) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    // The value that the band test writes is not needed here; only its answer counts.
    return walkRing(ringStart(*sketch, kAxisLayer, false), [&](GObj* obj) {
        double value = 0;
        // The tick labels lie outside the axis's own box: the band test
        // alone decides.
        return obj->kind == kind::Axis && obj->defined && obj->hidden == kShown &&
               axisLabelBandHit(obj, &value, point);
    });
}

GObj* hitTestSketch(Point16 point, GObj** selected, bool includeAll, int* hitFlags,
                    const PickFilter* filter) {
    if (selected != nullptr) {
        *selected = nullptr;
    }
    if (hitFlags != nullptr) {
        *hitFlags = 0;
    }
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    // A square around the point, used only to sort out objects by their boxes; the kind's hit test
    // decides.
    const Rect16 pickBox = grownRect({point.x, point.y, point.x, point.y}, pickTolerance());
    // With nothing selected there is no second object to look for, and the walk can end at the
    // first hit.
    const bool wantSelected = selected != nullptr && sketch->firstSelected != nullptr;
    for (int layer = kLayerCount - 1; layer >= 1; --layer) {
        GObj* top = nullptr;
        // The walk's own result is not used: it ends either at the first hit or, when a selected
        // object is wanted too, at the first selected one. `top` keeps the first hit either way.
        walkRing(ringStart(*sketch, layer, true), [&](GObj* obj) {
            if (!passesFilterBefore(obj, point, filter) ||
                !geometricHit(obj, point, pickBox, includeAll) ||
                !passesConfirm(obj, point, filter)) {
                return false;
            }
            // The flags describe the first hit only; objects found further on do not change them.
            if (top == nullptr) {
                top = obj;
                if (hitFlags != nullptr) {
                    *hitFlags = hitFlagsOf(obj, point, filter);
                }
                if (!wantSelected) {
                    return true;
                }
            }
            // Reached only when `selected` is not null, because the walk has otherwise ended
            // above. The first hit itself may be the selected object, and then both answers name
            // it.
            if (isSelectedGObj(*obj)) {
                *selected = obj;
                return true;
            }
            return false;
        });
        // The first layer with a hit ends the search, so a selected object in a lower layer is not
        // reported.
        if (top != nullptr) {
            return top;
        }
    }
    // A label or band hit can be told from a hit on the object only by the flags, so a caller that
    // does not ask for them gets neither.
    if (hitFlags == nullptr) {
        return nullptr;
    }
    if (GObj* label = labelAt(point)) {
        // A label that the filter refuses ends the search with nothing; the axis bands are not
        // tried behind it.
        if (!pickableObjectAt(label, point, filter)) {
            return nullptr;
        }
        *hitFlags = kHitLabel;
        return label;
    }
    if (GObj* axis = axisBandAt(point)) {
        if (!pickableObjectAt(axis, point, filter)) {
            return nullptr;
        }
        *hitFlags = kHitAxisBand;
        return axis;
    }
    return nullptr;
}

}  // namespace trellion
