/*
 * Repeatedly picks the nearest object left among those a filter accepts, so the order grows
 * greedily from one object to the next. Visit stamps on the sketch's objects tell candidates from
 * those already taken, and a table of callbacks supplies the filter, distances and tie rule. The
 * table for parameters measures between value boxes, which come from a hook in the shared text
 * state.
 */
#include "mathtext/editor/tab_order.h"

#include <algorithm>
#include <cstdlib>

#include "mathtext/mathtext_state.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The best candidate still marked, by distance from `from` (null: from
// nothing), ties broken by the operations.
GObj* nearest(const TabOrderOps& ops, void* argument, GObj* from, std::int32_t candidate) {
    GObj* best = nullptr;
    int bestDistance = 0;
    for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->visitStamp != candidate) {
            continue;
        }
        const int d = from == nullptr ? ops.distanceFromNothing(obj, argument)
                                      : ops.distance(from, obj, argument);
        // The null test lets the first candidate in whatever its distance, which may be negative
        // when measured from nothing.
        if (best == nullptr || d < bestDistance ||
            (d == bestDistance && ops.tieBreak(obj, best, argument))) {
            best = obj;
            bestDistance = d;
        }
    }
    return best;
}

bool valueBox(GObj* obj, Rect16* box) {
    auto hook = textReferenceHooks().valueReferenceBox;
    return hook != nullptr && hook(obj, box);
}

Rect16 boxOf(GObj* obj) {
    Rect16 box{};
    valueBox(obj, &box);
    return box;
}

bool parameterFilter(GObj* obj, void*) {
    auto editBox = objectTextServices().hasValueEditBox;
    const Sketch* sketch = currentSketch();
    Rect16 box;
    // The order of tests matters: the box is read only after valueBox has filled it.
    return obj->defined && obj->hidden == kShown && editBox != nullptr && editBox(obj) &&
           valueBox(obj, &box) && sketch != nullptr && rectsIntersect(box, sketch->window);
}

int parameterDistanceFromNothing(GObj* obj, void*) {
    const Rect16 box = boxOf(obj);
    const Rect16& visible = currentSketch()->window;
    // A signed sum, not a length: a box at (30, 40) in a window starting at (10, 20) gives 40, and
    // one starting above or left of the window can go below zero and so come first.
    return box.left + box.top - (visible.left + visible.top);
}

int parameterDistance(GObj* from, GObj* to, void*) {
    return readingDistance(boxOf(from), boxOf(to));
}

bool parameterTieBreak(GObj* candidate, GObj* best, void*) {
    return readsBefore(boxOf(candidate), boxOf(best));
}

constexpr TabOrderOps kParameterTabOps{
    .filter = parameterFilter,
    .distanceFromNothing = parameterDistanceFromNothing,
    .distance = parameterDistance,
    .tieBreak = parameterTieBreak,
};

}  // namespace

int readingDistance(const Rect16& a, const Rect16& b) {
    // Not symmetric: from a box spanning 0 to 10 both ways to one with left 30, top 4 and right 50
    // it gives 20, and back again 30.
    const int dx = b.left > a.right ? b.left - a.right : b.left - a.left;
    const int dy = b.top > a.bottom ? std::abs(b.top - a.bottom) : std::abs(b.top - a.top);
    return std::max(std::abs(dx), dy);
}

bool readsBefore(const Rect16& a, const Rect16& b) {
    // Equal corners count as before, so on a full tie the object later in the sketch's list wins.
    return a.left < b.left || (a.left == b.left && a.top <= b.top);
}

GObj* chainNearestObjects(const TabOrderOps& ops, void* argument, int mode, GObj* object) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    const std::int32_t candidate = sketch->visitStamp + 1;
    const std::int32_t used = sketch->visitStamp + 2;
    // Moving past both stamps keeps this call's marks distinct from the next call's.
    sketch->visitStamp += 2;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        obj->visitStamp = ops.filter(obj, argument) ? candidate : used;
    }
    GObj* first = nearest(ops, argument, nullptr, candidate);
    if (first == nullptr || mode == kTabOrderFirst) {
        return first;
    }
    first->visitStamp = used;
    first->chainLink = nullptr;
    GObj* last = first;
    while (GObj* next = nearest(ops, argument, last, candidate)) {
        next->visitStamp = used;
        // With the order A, B, C, asking after B returns C. When the object is C, or is not in the
        // order at all, the loop runs out and the first is returned.
        if (mode == kTabOrderNext && last == object) {
            return next;
        }
        if (mode == kTabOrderChain) {
            last->chainLink = next;
            next->chainLink = nullptr;
        }
        last = next;
    }
    return first;
}

const TabOrderOps& parameterTabOps() {
    return kParameterTabOps;
}

}  // namespace trellion
