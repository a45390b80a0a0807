/*
 * Looks up the operations of a motion kind and supplies the target functions and range arithmetic
 * that kinds can share.
 */
#include "actions/motions/motion_kinds.h"

#include <array>
#include <cmath>

namespace trellion {

const MotionKindOps& motionKindOps(std::int32_t kind) {
    // The row order must match the kind numbers, since the kind is the index.
    static const std::array<MotionKindOps, kMotionKindCount> rows = {
        alongPathMotionOps(), wanderMotionOps(),   randomOnPathMotionOps(),
        unitPointMotionOps(), moveToMotionOps(),   parameterMotionOps(),
    };
    static const MotionKindOps none{};
    // An unknown kind gets an empty row, so callers test a function before using it, as
    // updateDraggedObjects does.
    return kind >= 0 && kind < kMotionKindCount ? rows[static_cast<std::size_t>(kind)] : none;
}

bool locationTarget(MotionRec* m, int index, GObj** obj, bool* asValue) {
    if (index != 0) {
        return false;
    }
    *obj = m->target;
    *asValue = false;
    return true;
}

bool valueTarget(MotionRec* m, int index, GObj** obj, bool* asValue) {
    if (index != 0) {
        return false;
    }
    *obj = m->target;
    *asValue = true;
    return true;
}

bool dependsOnTarget(MotionRec* m, const GObj* obj) {
    return m->target == obj;
}

double remainderOf(double value, double by) {
    return std::fmod(value, by);
}

// Mirrors f at the bound it passed and turns the direction: in 0 to 10, an upward 13 becomes 7
// with the step negated.
double reflectIntoRange(double f, double low, double high, double* step, bool* up,
                        double* alsoNegated) {
    const double range = high - low;
    for (int turn = 1; turn <= 4 && ((*up && f > high) || f < low); ++turn) {
        // Whole round trips are removed at the third turn: 95 goes to -75, then 75, is cut to 15
        // and ends at 5.
        if (turn == 3 && range > 0) {
            f = *up ? high + remainderOf(f - high, 2 * range) : low - remainderOf(low - f, 2 * range);
        }
        const double bound = f > high ? high : low;
        f = 2 * bound - f;
        *step = -*step;
        if (alsoNegated != nullptr) {
            *alsoNegated = -*alsoNegated;
        }
        *up = !*up;
    }
    return f;
}

double wrapIntoRange(double f, double low, double high, bool up) {
    const double range = high - low;
    if (range <= 0) {
        return f;
    }
    if (up) {
        for (int i = 0; i < 5 && f > high; ++i) {
            f -= range;
        }
        // After five subtractions the remainder does the rest: in 0 to 10, 75 comes down to 25 and
        // ends at 5.
        if (f > high) {
            f = low + remainderOf(f - high, range);
        }
    } else {
        for (int i = 0; i < 5 && f < low; ++i) {
            f += range;
        }
        if (f < low) {
            f = high - remainderOf(low - f, range);
        }
    }
    return f;
}

}  // namespace trellion
