// Kind 3: the unit point of an axis swings its unit length 75 pixels either way.
#include <algorithm>
#include <cmath>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "model/objects/gobj.h"
#include "model/transform/transform_extra.h"

namespace trellion {

namespace {

constexpr double kSwing = 75;
constexpr double kShortestUnit = 1;

double unitLength(const GObj* point) {
    return transformExtraValue(point->constructionData, 0);
}

// The swing spans 150 pixels of unit length around the length at the start. If its low end would
// fall below 1, the whole span moves up instead of shrinking: a length of 40 gives -35 to 115,
// which becomes 1 to 151.
void initUnitPoint(MotionRec* m, GObj*, std::int32_t, bool, double speed) {
    UnitPointFields& u = m->unit;
    u.step = speed;
    u.low = unitLength(m->target) - kSwing;
    u.high = u.low + 2 * kSwing;
    if (u.low < kShortestUnit) {
        u.low = kShortestUnit;
        u.high = kShortestUnit + 2 * kSwing;
    }
}

int startUnitPoint(MotionRec*) {
    return 0;
}

bool stepUnitPoint(MotionRec* m) {
    UnitPointFields& u = m->unit;
    double d = unitLength(m->target) + u.step;
    // It turns only while still moving outward, so a point already on its way back from outside
    // the range is not turned again.
    if (d < u.low && u.step <= 0) {
        // The overshoot is reflected at the limit: with low 25, length 27 and step -4, the sum 23
        // becomes 27 and the step 4.
        d = 2 * u.low - d;
        u.step = -u.step;
    } else if (d > u.high && u.step > 0) {
        d = 2 * u.high - d;
        u.step = -u.step;
    }
    // Whatever the reflection gives, no length below 1 is stored.
    d = std::max(d, kShortestUnit);
    if (m->target->constructionData != 0) {
        setTransformExtraValue(m->target->constructionData, 0, d);
    }
    return true;
}

void restartUnitPoint(MotionRec* m, bool hold) {
    UnitPointFields& u = m->unit;
    const double d = unitLength(m->target);
    // A point now beyond a limit is pointed back inward; with `hold` the direction stays.
    if (!hold && ((d < u.low && u.step < 0) || (d > u.high && u.step > 0))) {
        u.step = -u.step;
    }
}

// The magnitude follows the speed range; the swing keeps its direction.
void speedUnitPoint(MotionRec* m, double value, bool relative) {
    UnitPointFields& u = m->unit;
    const double magnitude = changedSpeed(std::fabs(u.step), value, relative);
    u.step = u.step < 0 ? -magnitude : magnitude;
}

}  // namespace

MotionKindOps unitPointMotionOps() {
    return {.init = initUnitPoint,
            .start = startUnitPoint,
            .speed = speedUnitPoint,
            .reverse = nullptr,
            .free = nullptr,
            .restart = restartUnitPoint,
            .step = stepUnitPoint,
            .target = locationTarget,
            .dependsOn = dependsOnTarget};
}

}  // namespace trellion
