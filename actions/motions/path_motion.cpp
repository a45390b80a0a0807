// Kinds 0 (a point along a path) and 2 (a point jumping to random places on
// its path).
#include <cmath>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "core/tasks/time_base.h"
#include "model/constraints/constraint.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "model/paths/random_generator.h"

namespace trellion {

namespace {

bool isOnPath(const GObj* target, const GObj* path) {
    return target->constraint == constraint::PointOnPath &&
           listPointer<GObj>(target->parents, 0) == path;
}

void initPath(PathMotionFields& p, GObj* target, GObj* path) {
    p.path = path;
    p.methods = path != nullptr ? pathMethodsOf(path) : nullptr;
    // Decides whether `placeAt` hands the parameter over along with the location.
    p.onPath = path != nullptr && isOnPath(target, path);
    // The range is taken once, for the rectangle visible now; the later steps and wraps use these
    // same ends.
    if (p.methods != nullptr && p.methods->parameterRange != nullptr) {
        const ParameterRange range = p.methods->parameterRange(path, currentVisibleRect());
        p.low = range.low;
        p.high = range.high;
    }
}

bool pathDefined(const PathMotionFields& p) {
    return p.path != nullptr && p.methods != nullptr && p.path->defined != 0;
}

// The target's parameter on the path, or the middle of the range.
double projectedParameter(const MotionRec* m) {
    // Needs non-null `methods`; the callers check `pathDefined` first.
    const PathMotionFields& p = m->path;
    if (m->target->defined && p.methods->projectOntoPath != nullptr) {
        return p.methods->projectOntoPath(p.path, pointData(m->target).location).parameter;
    }
    return (p.low + p.high) / 2;
}

void computeStep(PathMotionFields& p, bool forward) {
    p.pathStamp = p.path->computeCount;
    if (!pathDefined(p) || p.methods->lengthBetween == nullptr) {
        return;
    }
    // Turns a speed along the path into a parameter step: a range of 0 to 1 over a length of 200
    // at speed 4 gives 0.02 per tick. A length of 0 leaves the old step in place.
    const double length = p.methods->lengthBetween(p.path, ParameterRange{p.low, p.high});
    if (length != 0) {
        p.step = (p.high - p.low) * p.speed / length;
        if (!forward) {
            p.step = -p.step;
        }
    }
}

void placeAt(MotionRec* m, double t) {
    const PathMotionFields& p = m->path;
    DPoint at{};
    bool defined = false;
    if (p.methods != nullptr && p.methods->pointAtParameter != nullptr) {
        // With an undefined path, or no point at `t`, the target is set as undefined rather than
        // left at its old place.
        defined = p.methods->pointAtParameter(p.path, t, at) && p.path->defined != 0;
    }
    // The address of the local `t` is valid only during this call. A target not constrained to
    // this path gets null instead.
    setPointLocation(p.onPath ? &t : nullptr, m->target, defined, at.x, at.y);
}

void initAlongPath(MotionRec* m, GObj* path, std::int32_t mode, bool, double speed) {
    PathMotionFields& p = m->path;
    p.speed = speed;
    p.mode = mode;
    p.reversed = false;
    initPath(p, m->target, path);
}

int startAlongPath(MotionRec* m) {
    PathMotionFields& p = m->path;
    if (!pathDefined(p)) {
        return kResultPathMissing;
    }
    p.parameter = projectedParameter(m);
    // A single run ends where it began, so the starting parameter becomes the stop.
    if (p.mode == kMotionOnce) {
        p.stop = p.parameter;
    }
    computeStep(p, !p.reversed);
    return 0;
}

// Mode 2: whether this tick passes the stop parameter.
bool passesStop(const PathMotionFields& p, double f, bool up) {
    // The stop must lie strictly ahead of the present parameter; otherwise the first tick, which
    // starts on it, would end the run.
    return up ? f >= p.stop && p.stop > p.parameter : f <= p.stop && p.parameter > p.stop;
}

bool stepAlongPath(MotionRec* m) {
    PathMotionFields& p = m->path;
    // A recomputed path may have another length, so the step is derived again with its direction
    // kept.
    if (p.path->computeCount != p.pathStamp) {
        computeStep(p, p.step > 0);
    }
    double f = p.parameter + p.step;
    bool keep = true;
    bool up = p.step > 0;
    const double range = p.high - p.low;
    if (p.mode == kMotionBackAndForth) {
        // The step is passed by address so that a turn at either end lasts into the following
        // ticks.
        f = reflectIntoRange(f, p.low, p.high, &p.step, &up, nullptr);
    } else if (p.mode == kMotionOnce && passesStop(p, f, up)) {
        f = p.stop;
        keep = false;
    } else if (up && f > p.high) {
        f -= range;
        if (p.mode == kMotionOnce) {
            // The wrap can jump over the stop. With a range of 0 to 1, a stop of 0.05 and a step
            // of 0.2, 0.95 leads to 1.15 and then 0.15, which is past the stop, so the run ends at
            // 0.05.
            if (!(p.stop > f)) {
                f = p.stop;
                keep = false;
            }
        } else {
            // One range length is already taken off; this call deals with what may still lie
            // outside after a step longer than the range.
            f = wrapIntoRange(f, p.low, p.high, true);
        }
    } else if (!up && f < p.low) {
        f += range;
        if (p.mode == kMotionOnce) {
            if (!(p.stop < f)) {
                f = p.stop;
                keep = false;
            }
        } else {
            f = wrapIntoRange(f, p.low, p.high, false);
        }
    }
    p.parameter = f;
    placeAt(m, f);
    return keep;
}

void speedAlongPath(MotionRec* m, double value, bool relative) {
    PathMotionFields& p = m->path;
    p.speed = changedSpeed(p.speed, value, relative);
    computeStep(p, p.step >= 0);
}

void reverseAlongPath(MotionRec* m) {
    PathMotionFields& p = m->path;
    p.reversed = !p.reversed;
    // A negative step asks for a forward one and the other way round. The `reversed` flag keeps
    // the direction for a later start.
    computeStep(p, p.step < 0);
}

void restartAlongPath(MotionRec* m, bool hold) {
    // Without `hold` the motion goes on from where the target is now; with it, from the parameter
    // it had reached.
    if (!hold && pathDefined(m->path)) {
        m->path.parameter = projectedParameter(m);
    }
}

bool pathOrTarget(MotionRec* m, const GObj* obj) {
    return m->target == obj || m->path.path == obj;
}

// Kind 2.
void initRandomOnPath(MotionRec* m, GObj* path, std::int32_t mode, bool, double speed) {
    PathMotionFields& p = m->path;
    initPath(p, m->target, path);
    p.span = p.high - p.low;
    p.keepRunning = mode != kMotionOnce;
    p.speed = speed;
}

int startRandomOnPath(MotionRec* m) {
    if (!pathDefined(m->path)) {
        return kResultPathMissing;
    }
    // 0 means due at once, so the first step places the point without waiting.
    m->path.nextJump = 0;
    return 0;
}

constexpr double kEveryTickRate = 200;

void timeNextJump(PathMotionFields& p) {
    const double rate = motionRate(p.speed);
    // The rate counts jumps per second: 2 gives a wait of 500 ms. From 200 on, where the wait
    // would be 5 ms or less, the point jumps on each tick.
    p.nextJump = rate >= kEveryTickRate ? 0 : deadlineAfter(static_cast<std::int32_t>(1000 / rate));
}

bool stepRandomOnPath(MotionRec* m) {
    PathMotionFields& p = m->path;
    // The number is drawn even on ticks that only wait, so the random sequence advances with the
    // ticks and not with the jumps.
    const double t = p.low + nextRandom() * p.span / 32767;
    if (p.nextJump == 0 || deadlinePassed(p.nextJump)) {
        timeNextJump(p);
        placeAt(m, t);
    }
    return p.keepRunning;
}

void speedRandomOnPath(MotionRec* m, double value, bool relative) {
    m->path.speed = changedSpeed(m->path.speed, value, relative);
    // A new speed starts the wait afresh from now, replacing the deadline already set.
    timeNextJump(m->path);
}

}  // namespace

MotionKindOps alongPathMotionOps() {
    return {.init = initAlongPath,
            .start = startAlongPath,
            .speed = speedAlongPath,
            .reverse = reverseAlongPath,
            .free = nullptr,
            .restart = restartAlongPath,
            .step = stepAlongPath,
            .target = locationTarget,
            .dependsOn = pathOrTarget};
}

MotionKindOps randomOnPathMotionOps() {
    return {.init = initRandomOnPath,
            .start = startRandomOnPath,
            .speed = speedRandomOnPath,
            .reverse = nullptr,
            .free = nullptr,
            .restart = nullptr,
            .step = stepRandomOnPath,
            .target = locationTarget,
            .dependsOn = pathOrTarget};
}

}  // namespace trellion
