/*
 * Turns a pointer position into the sketch object under it: whatever the hit test finds, or just
 * an object the iterate set-up accepts.
 */
#include "dialogs/iterate_pick.h"

#include <cmath>

#include "compute/iteration/iterate_setup.h"
#include "interact/hit_test.h"

namespace trellion {

namespace {

Point16 sketchPoint(QPointF point) {
    return {static_cast<std::int16_t>(std::lround(point.x())), static_cast<std::int16_t>(std::lround(point.y()))};
}

}  // namespace

GObj* iterateObjectAt(QPointF point) {
    int flags = 0;
    return hitTestSketch(sketchPoint(point), nullptr, false, &flags, nullptr);
}

GObj* iterateCandidateAt(IterateSetup& setup, QPointF point) {
    PickFilter filter;
    filter.data = &setup;
    filter.accept = [](GObj* obj, Point16, void* data) {
        return isIterateCandidate(*static_cast<IterateSetup*>(data), obj) ? 1 : 0;
    };
    int flags = 0;
    GObj* obj = hitTestSketch(sketchPoint(point), nullptr, false, &flags, &filter);
    // The hit is tested once more outside the filter, so an object the set-up refuses comes back
    // as null.
    return isIterateCandidate(setup, obj) ? obj : nullptr;
}

}  // namespace trellion
