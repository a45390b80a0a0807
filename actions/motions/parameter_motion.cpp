/*
 * Runs a parameter through a range tick by tick: once round, around without end, back and forth,
 * or by random values. Set-up copies the range, step, timing and unit from the parameter's
 * settings into the motion record, start checks the target and gives the step its sign, and each
 * step computes the next value from the parameter's current one and writes it back. Set-up must
 * come before start, which negates the step of a decreasing motion and so belongs once after each
 * set-up. Speed changes scale the step of a continuous motion but the waiting time of a jumping
 * one.
 */
#include "actions/motions/parameter_motion.h"

#include <cmath>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "core/math_constants.h"
#include "core/result_codes.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/paths/random_generator.h"

namespace trellion {

namespace {

// The sketch's unit for the genus: its angle unit, its length unit, or 0.
std::int32_t unitIndexOf(std::int32_t genus) {
    if (genusIsA(genus, genus::AngleParameter)) {
        return displayUnits().angleUnit;
    }
    if (genusIsA(genus, genus::DistanceParameter)) {
        return displayUnits().lengthUnit;
    }
    return 0;
}

// Checked at the start and at each step, so a running motion ends when its target becomes
// undefined, infinite, or of another genus than the one noted at set-up.
bool usable(const MotionRec* m) {
    double value = 0;
    return m->target->genus == m->parameter.genus && m->parameter.genus != 0 &&
           m->target->defined != 0 && valueObjectValue(m->target, &value) && !std::isinf(value);
}

// Radians for unit 0, degrees for 1 and 2.
double angleIn(int from, int to, double value) {
    const bool fromDegrees = from != 0;
    const bool toDegrees = to != 0;
    if (fromDegrees == toDegrees) {
        return value;
    }
    return toDegrees ? value * kDegreesPerRadian : value * kRadiansPerDegree;
}

double lengthFactor(int unit) {
    const auto& factors = displayUnits().pixelsPerUnit;
    return unit > 0 && unit < static_cast<int>(factors.size()) ? factors[static_cast<std::size_t>(unit)] : 1.0;
}

void convertUnits(ParameterMotionFields& p) {
    const std::int32_t unit = unitIndexOf(p.genus);
    // A genus that is neither angle nor distance has unit 0 at set-up and here, so it leaves at
    // this point.
    if (unit == p.unitIndex) {
        return;
    }
    const bool angle = genusIsA(p.genus, genus::AngleParameter);
    const auto convert = [&](double& v) {
        v = angle ? angleIn(p.unitIndex, unit, v) : v * lengthFactor(unit) / lengthFactor(p.unitIndex);
    };
    for (double* v : {&p.step, &p.stop, &p.low, &p.high, &p.baseStep}) {
        convert(*v);
    }
    p.unitIndex = unit;
}

void initFromSettings(MotionRec* m, bool once) {
    if (!isParameterKind(m->target)) {
        m->parameter.genus = 0;
        return;
    }
    // The settings' `speed` serves as a time in seconds. Zero or less becomes 1, because set-up
    // divides by it.
    const ParameterAnimation settings = getParameterAnimation(m->target);
    // The settings keep a change per number of seconds, made continuously or
    // in one jump.
    const double seconds = settings.speed > 0 ? settings.speed : 1;
    setupParameterMotion(!settings.discrete, seconds, settings.step, m, settings.minimum, settings.maximum, once,
                         settings.direction, m->target->genus);
}

void initParameter(MotionRec* m, GObj*, std::int32_t mode, bool, double) {
    initFromSettings(m, mode == kMotionOnce);
}

int startParameter(MotionRec* m) {
    ParameterMotionFields& p = m->parameter;
    if (!usable(m)) {
        return kResultParameterUnusable;
    }
    p.firstStep = true;
    // The starting value is the stop: the motion goes round the range until it is back where it
    // began.
    if (p.mode == kMotionOnce) {
        valueObjectValue(m->target, &p.stop);
    }
    p.nextJump = 0;
    if (p.decreasing) {
        p.step = -p.step;
        p.baseStep = -p.baseStep;
    }
    return 0;
}

bool stepParameter(MotionRec* m) {
    ParameterMotionFields& p = m->parameter;
    if (!usable(m)) {
        return false;
    }
    convertUnits(p);
    double value = 0;
    valueObjectValue(m->target, &value);
    double f = value + p.step;
    // A `nextJump` of 0 means that a jump is due, so the first tick jumps without waiting. Ticks
    // before the deadline leave the value alone, and an interval of 0 gives a jump on each tick.
    if (!p.continuous) {
        if (p.nextJump != 0 && !deadlinePassed(p.nextJump)) {
            return true;
        }
        p.nextJump = p.intervalMs > 0 ? deadlineAfter(p.intervalMs) : 0;
    }
    p.firstStep = false;
    bool keep = true;
    const bool up = p.step > 0;
    const double range = p.high - p.low;
    // A draw of 0 gives the low end and 32767 the high end. In the once mode a single random value
    // ends the motion.
    if (p.random) {
        f = p.low + nextRandom() * range / 32767;
        keep = p.mode != kMotionOnce;
    } else if (p.mode == kMotionBackAndForth) {
        // A value outside the range on the side the motion comes from is brought to that end
        // first: with a range of 0 to 10 and step 1, a value of -5 gives -4 and then 0.
        if (up && f < p.low) {
            f = p.low;
        } else if (!up && f > p.high) {
            f = p.high;
        }
        bool direction = up;
        // The base step is handed over with the step because `speedParameter` rebuilds the step
        // from it; the two must keep the same sign.
        f = reflectIntoRange(f, p.low, p.high, &p.step, &direction, &p.baseStep);
    } else if (p.mode == kMotionOnce) {
        // The strict comparison keeps the first tick, which begins at the stop, from counting as
        // arrival. From 3 in a range of 0 to 10 with step 2, the values run 5, 7, 9, 1 and then 3,
        // where the motion ends.
        const bool passes = up ? f >= p.stop && p.stop > value : f <= p.stop && value > p.stop;
        if (passes) {
            f = p.stop;
            keep = false;
        } else if (up && f > p.high) {
            f -= range;
            // The wrap itself may reach or pass the stop, and then the motion ends exactly on it.
            if (!(p.stop > f)) {
                f = p.stop;
                keep = false;
            }
        } else if (!up && f < p.low) {
            f += range;
            if (!(p.stop < f)) {
                f = p.stop;
                keep = false;
            }
        }
    } else if ((up && f > p.high) || (!up && f < p.low)) {
        f = wrapIntoRange(f, p.low, p.high, up);
    }
    if (setParameterValue(m->target, f, false) != 0) {
        return false;
    }
    return keep;
}

void speedParameter(MotionRec* m, double value, bool relative) {
    ParameterMotionFields& p = m->parameter;
    p.speed = changedSpeed(p.speed, value, relative);
    const double rate = motionRate(p.speed);
    // The direction lives in the sign of `baseStep`, so scaling keeps it. Jumps keep their size
    // and change their interval: 2 seconds at rate 4 become 500 ms, counted from the next jump on.
    if (p.continuous) {
        p.step = rate * p.baseStep;
    } else {
        p.intervalMs = static_cast<std::int32_t>(p.seconds / rate * 1000);
    }
}

void reverseParameter(MotionRec* m) {
    ParameterMotionFields& p = m->parameter;
    p.step = -p.step;
    p.baseStep = -p.baseStep;
    p.decreasing = !p.decreasing;
}

}  // namespace

void setupParameterMotion(bool continuous, double seconds, double change, MotionRec* m, double low,
                          double high, bool once, int direction, std::int32_t genus) {
    ParameterMotionFields& p = m->parameter;
    // Random values are always made in jumps, even when a continuous motion is asked for.
    p.random = direction == kParameterRandom;
    p.continuous = continuous && !p.random;
    p.low = low;
    p.high = high;
    if (p.continuous) {
        // A change of 10 in 2 seconds is 5 per second, scaled here to the length of one tick.
        p.step = p.baseStep = change / seconds * kSecondsPerTick;
        p.intervalMs = 0;
    } else {
        p.step = p.baseStep = change;
        p.seconds = seconds;
        p.intervalMs = static_cast<std::int32_t>(seconds * 1000);
    }
    p.speed = mediumMotionSpeed();
    p.decreasing = direction == kParameterDecreasing;
    // Both ways takes precedence over `once`, so such a motion does not end by itself.
    p.mode = direction == kParameterBothWays ? kMotionBackAndForth : (once ? kMotionOnce : kMotionAround);
    p.genus = genus;
    p.unitIndex = unitIndexOf(genus);
}

void initParameterMotion(MotionRec* m) {
    initFromSettings(m, false);
}

MotionKindOps parameterMotionOps() {
    return {.init = initParameter,
            .start = startParameter,
            .speed = speedParameter,
            .reverse = reverseParameter,
            .free = nullptr,
            .restart = nullptr,
            .step = stepParameter,
            .target = valueTarget,
            .dependsOn = dependsOnTarget};
}

}  // namespace trellion
