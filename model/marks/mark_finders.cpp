/*
 * Supplies a transformation with a centre or mirror when none is marked, by searching the sketch
 * for the likeliest object. A defined mark is returned at once; otherwise the candidates are tried
 * over two passes, shown objects first and then also those hidden by the user. What is found is
 * shown if need be, put into its mark slot and returned. Nearness is measured from the middle of
 * the window. The helpers read the current sketch without checking it, so both finders return
 * early when there is none.
 */
#include "model/marks/mark_finders.h"

#include <cmath>
#include <limits>

#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/kinds/geometric_kinds.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

// Without a view the middle of the window is taken as (100, 100).
DPoint windowMiddle() {
    const Sketch* sketch = currentSketch();
    if (sketch->view == nullptr) {
        return DPoint{100, 100};
    }
    const Rect16& w = sketch->window;
    return DPoint{(w.left + w.right) / 2.0, (w.top + w.bottom) / 2.0};
}

// The first pass looks only at shown objects (inside the window when there
// is a view), the second also at objects the user hid.
bool inFirstPass(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    return obj->hidden == kShown &&
           (sketch->view == nullptr || rectsIntersect(obj->screenBox, sketch->window));
}

// Undefined objects are left out of both passes, and so is an object hidden for a reason other
// than the user's choice. The second pass also drops the window condition, so shown objects
// outside the window become candidates there.
bool searchable(const GObj* obj, bool shownOnly) {
    return obj->defined &&
           (shownOnly ? inFirstPass(obj) : obj->hidden == kShown || obj->hidden == kHiddenByUser);
}

// Returns null for an empty slot, for an object this pass may not use and for one that is not a
// point, so the caller can simply go on to its next candidate.
GObj* markedPoint(int slot, bool shownOnly) {
    GObj* obj = markSlotObject(slot);
    if (obj == nullptr || !searchable(obj, shownOnly) || !genusIsA(obj->genus, genus::Point)) {
        return nullptr;
    }
    return obj;
}

// The origin of the marked coordinate system: its first axis's origin
// point, or the centre point of the circle it was built on.
GObj* coordSysOrigin(bool shownOnly) {
    GObj* system = markSlotObject(kMarkCoordSys);
    if (system == nullptr || !system->defined) {
        return nullptr;
    }
    GObj* axis = listPointer<GObj>(system->parents, 0);
    GObj* origin = axis != nullptr ? listPointer<GObj>(axis->parents, 0) : nullptr;
    // An axis built on a circle has the circle as its first parent, so one more step leads to the
    // circle's own first parent.
    if (origin != nullptr && origin->kind == kind::Circle) {
        origin = listPointer<GObj>(origin->parents, 0);
    }
    // Visibility is asked of the origin point alone; the coordinate system itself only has to be
    // defined.
    if (origin == nullptr || !genusIsA(origin->genus, genus::Point) ||
        !searchable(origin, shownOnly)) {
        return nullptr;
    }
    return origin;
}

// The object of the sketch with the smallest distance, ties to the first.
template <typename Distance>
GObj* nearestBy(bool shownOnly, Distance distance) {
    GObj* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
        if (!searchable(obj, shownOnly)) {
            continue;
        }
        const double d = distance(obj);
        // Starting from infinity with a strict comparison means that an object whose distance is
        // infinite is never chosen. The distance functions use this to turn down unsuitable
        // objects, and the result is null when nothing suits.
        if (d < bestDistance) {
            bestDistance = d;
            best = obj;
        }
    }
    return best;
}

double pointDistance(const GObj* obj) {
    auto locate = transformSources().pointLocation;
    DPoint at;
    if (!genusIsA(obj->genus, genus::Point) || locate == nullptr || !locate(obj, at)) {
        return std::numeric_limits<double>::infinity();
    }
    const DPoint middle = windowMiddle();
    return std::hypot(at.x - middle.x, at.y - middle.y);
}

// Measures to the infinite line through the two points, so a short segment far away still counts
// as near if its extension passes close to the middle.
double straightDistance(const GObj* obj) {
    auto ends = transformSources().straightPoints;
    DPoint p;
    DPoint q;
    if ((obj->kind != kind::Straight && obj->kind != kind::Axis) || ends == nullptr ||
        !ends(obj, p, q)) {
        return std::numeric_limits<double>::infinity();
    }
    const DPoint middle = windowMiddle();
    const double cx = middle.x;
    const double cy = middle.y;
    // A vertical line has no finite slope, so its distance is simply the horizontal one.
    if (q.x == p.x) {
        return std::fabs(p.x - cx);
    }
    const double m = (q.y - p.y) / (q.x - p.x);
    // The vertical gap at cx divided by the root turns into the perpendicular distance. For points
    // (0,0) and (10,10) and a middle of (100,0), m is 1 and the result is 100 / 1.414, about 70.7.
    return std::fabs(m * (cx - p.x) + (p.y - cy)) / std::sqrt(m * m + 1);
}

// A hidden find is shown, with undo.
void showFound(GObj* obj) {
    if (obj->hidden != kShown) {
        setGObjHidden(obj, kShown, true);
    }
}

GObj* newFreePoint(DPoint at) {
    GObjHead templ;
    templ.constraint = constraint::Free;
    templ.kind = kind::Point;
    templ.genus = genus::Point;
    GObj* point = createGObj({.templ = &templ, .insert = true, .recordUndo = true});
    // Creation can fail, and the null is then passed on to the caller.
    if (point != nullptr) {
        setPointLocation(nullptr, point, true, at.x, at.y);
    }
    return point;
}

}  // namespace

// The kind only decides when the marked angle vertex is considered: for 1 before everything else,
// for 2 after the coordinate system's origin and the third ratio point, and for other values not
// at all. The nearest point comes last in each pass.
GObj* findOrMakeCentrePoint(int kind) {
    if (GObj* centre = markSlotObject(kMarkCentre); centre != nullptr && centre->defined) {
        return centre;
    }
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    GObj* found = nullptr;
    // The whole order is gone through before hidden objects are admitted, so a shown point that is
    // merely nearest wins over a marked vertex the user has hidden.
    for (int pass = 0; pass < 2 && found == nullptr; ++pass) {
        const bool shownOnly = pass == 0;
        if (kind == 1) {
            found = markedPoint(kMarkAngleVertex, shownOnly);
        }
        if (found == nullptr) {
            found = coordSysOrigin(shownOnly);
        }
        if (found == nullptr) {
            found = markedPoint(kMarkRatioThirdPoint, shownOnly);
        }
        if (found == nullptr && kind == 2) {
            found = markedPoint(kMarkAngleVertex, shownOnly);
        }
        if (found == nullptr) {
            found = nearestBy(shownOnly, pointDistance);
        }
    }
    // A new point is made only after both passes have come up empty.
    if (found == nullptr) {
        found = newFreePoint(windowMiddle());
    }
    if (found != nullptr) {
        showFound(found);
        setMark(kMarkCentre, found, true);
    }
    return found;
}

// Works like the search for a centre but creates nothing, so the result is null when the sketch
// has no usable straight or axis.
GObj* findOrMarkMirror() {
    if (GObj* mirror = markSlotObject(kMarkMirror); mirror != nullptr && mirror->defined) {
        return mirror;
    }
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    GObj* found = nullptr;
    for (int pass = 0; pass < 2 && found == nullptr; ++pass) {
        found = nearestBy(pass == 0, straightDistance);
    }
    if (found != nullptr) {
        showFound(found);
    }
    // The search also accepts axes by kind, so the genus is checked before marking. The found
    // object is returned whether or not it passes, and callers should not take the result as proof
    // that the slot is filled.
    if (found != nullptr && genusIsA(found->genus, genus::Straight)) {
        setMark(kMarkMirror, found, true);
    }
    return found;
}

}  // namespace trellion
