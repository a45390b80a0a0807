// Kind 1: a free point wandering, turned back toward the window near its edges.
#include <algorithm>
#include <cmath>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/wander_push.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/paths/random_generator.h"
#include "model/transform/transform_params.h"

namespace trellion {

// For edges 0 and 100 and speed 3, coordinate 10 gives a push of 3 * 0.1 / 0.3 = 1, the edge
// itself gives 2, and -10 or less gives the full 3. The far side mirrors this with negative
// values.
double wanderPush(double coordinate, double lowEdge, double highEdge, double speed) {
    // Equal edges would make the division below one by zero.
    if (highEdge == lowEdge) {
        return 0;
    }
    const double g = (coordinate - lowEdge) / (highEdge - lowEdge);
    if (g < 0.2) {
        return speed * std::min(1.0, (0.2 - g) / 0.3);
    }
    if (g > 0.8) {
        return -speed * std::min(1.0, (g - 0.8) / 0.3);
    }
    return 0;
}

namespace {

void initWander(MotionRec* m, GObj*, std::int32_t mode, bool, double speed) {
    m->wander.speed = speed;
    m->wander.keepRunning = mode != kMotionOnce;
}

int startWander(MotionRec* m) {
    // A draw of 32767 stands for a full turn in radians.
    m->wander.heading = nextRandom() * 6.2831853071796 / 32767;
    return 0;
}

bool stepWander(MotionRec* m) {
    WanderFields& w = m->wander;
    // The heading drifts by at most an eighth of a turn for draws from 0 to 32767, so the path
    // bends instead of jumping about.
    w.heading += nextRandom() * 1.5707963267949 / 32767 - 0.78539816339745;
    TransformParams params;
    params.dx = std::cos(w.heading) * w.speed;
    params.dy = std::sin(w.heading) * w.speed;
    GObj* point = m->target;
    // Only a defined point has a location to measure against the edges; an undefined one gets the
    // plain move.
    if (point->defined) {
        if (const Rect16* visible = currentVisibleRect()) {
            const DPoint at = pointData(point).location;
            params.dx += wanderPush(at.x, visible->left, visible->right, w.speed);
            params.dy += wanderPush(at.y, visible->top, visible->bottom, w.speed);
        }
    }
    if (const auto transform = kindClass(point->kind).transformImage) {
        // The point is both source and image, so it is shifted in place.
        transform(point, point, &params, translatePoints);
    }
    // False for a motion set up with kMotionOnce, after its one step.
    return w.keepRunning;
}

void speedWander(MotionRec* m, double value, bool relative) {
    m->wander.speed = changedSpeed(m->wander.speed, value, relative);
}

}  // namespace

MotionKindOps wanderMotionOps() {
    return {.init = initWander,
            .start = startWander,
            .speed = speedWander,
            .reverse = nullptr,
            .free = nullptr,
            .restart = nullptr,
            .step = stepWander,
            .target = locationTarget,
            .dependsOn = dependsOnTarget};
}

}  // namespace trellion
