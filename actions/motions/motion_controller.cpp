/*
 * Answers questions about the running motions and stops them across sketches. The speed query goes
 * through forEachMotion, which covers either the selection or the whole list of the current
 * sketch, and turns the extremes into rates at the end. The two target queries share
 * isShownTarget, so they agree on what counts as a target.
 */
#include "actions/motions/motion_controller.h"

#include <cmath>

#include "actions/actions_state.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Kinds not listed give 0, which getMotionSpeedValues takes as having no speed.
double speedOf(const MotionRec& m) {
    switch (m.kind) {
        case motion_kind::AlongPath:
        case motion_kind::RandomOnPath: return m.path.speed;
        case motion_kind::Wander: return m.wander.speed;
        case motion_kind::UnitPoint: return std::fabs(m.unit.step);
        case motion_kind::MoveTo: return m.move.speed;
        case motion_kind::Parameter: return m.parameter.speed;
        default: return 0;
    }
}

bool canReverse(const MotionRec& m) {
    return m.kind == motion_kind::AlongPath ||
           (m.kind == motion_kind::Parameter && !m.parameter.random);
}

bool isShownTarget(const MotionRec& m) {
    return !m.freed && m.target != nullptr && m.target->defined && m.target->hidden == kShown;
}

// Calls `visit` with each motion of the current sketch, or of its selection.
template <typename Visit>
void forEachMotion(bool selectionOnly, Visit&& visit) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    if (selectionOnly) {
        // collectMotions links the chosen records through collectLink, and the walk ends at null
        // or kUncollected. The link is read after the visit, so a visitor must not free the
        // record.
        for (MotionRec* m = collectMotions(true); m != nullptr && m != kUncollected; m = m->collectLink) {
            visit(*m);
        }
        return;
    }
    // All of them: the list itself, without chaining every record.
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        // Freed records can still be in the list and have to be skipped.
        if (!m->freed) {
            visit(*m);
        }
    }
}

}  // namespace

bool getMotionSpeedValues(bool selectionOnly, MotionSpeedValues* out) {
    *out = MotionSpeedValues{};
    bool found = false;
    forEachMotion(selectionOnly, [&](const MotionRec& m) {
        const double speed = speedOf(m);
        // Leaving here also keeps a motion without speed from making the result reversible.
        if (speed == 0) {
            return;
        }
        // The test of found lets the first speed replace the initial 0, which would otherwise stay
        // the lowest. Speeds 2, 5 and 3 give 2 and 5.
        if (!found || speed < out->lowest) {
            out->lowest = speed;
        }
        if (!found || speed > out->highest) {
            out->highest = speed;
        }
        found = true;
        out->reversible = out->reversible || canReverse(m);
    });
    if (!found) {
        *out = MotionSpeedValues{};
        return false;
    }
    out->lowest = motionRate(out->lowest);
    out->highest = motionRate(out->highest);
    return true;
}

std::vector<GObj*> getMotionTargets() {
    std::vector<GObj*> targets;
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return targets;
    }
    // An object moved by two motions appears twice in the result.
    for (MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (isShownTarget(*m)) {
            targets.push_back(m->target);
        }
    }
    return targets;
}

bool hasMotionTargets() {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return false;
    }
    for (const MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next) {
        if (isShownTarget(*m)) {
            return true;
        }
    }
    return false;
}

void stopMotionsEverywhere() {
    // Only sketches that hold motions: a record of a freed sketch has none.
    std::vector<Sketch*> moving;
    // The sketches are gathered first, so that stopping motions does not happen while this loop is
    // still going through the shared table.
    for (auto& [sketch, motions] : actionsState().sketches) {
        if (motions.first != nullptr) {
            moving.push_back(const_cast<Sketch*>(sketch));
        }
    }
    for (Sketch* sketch : moving) {
        // stopMotions takes no sketch and works on the current one, so each sketch must be made
        // current before the call.
        CurrentSketchScope scope(sketch);
        stopMotions(0);
    }
}

}  // namespace trellion
