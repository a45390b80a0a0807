// The operation rows of each motion kind, filled by the kinds' own files.
#pragma once

#include "actions/motions/motion_record.h"

namespace trellion {

MotionKindOps alongPathMotionOps();
MotionKindOps wanderMotionOps();
MotionKindOps randomOnPathMotionOps();
MotionKindOps unitPointMotionOps();
MotionKindOps moveToMotionOps();
MotionKindOps parameterMotionOps();

// Shared by the kinds.
// The single target of a kind that moves one object (as a location or a value).
bool locationTarget(MotionRec* m, int index, GObj** obj, bool* asValue);
bool valueTarget(MotionRec* m, int index, GObj** obj, bool* asValue);
bool dependsOnTarget(MotionRec* m, const GObj* obj);
// Remainder with the sign of the dividend.
double remainderOf(double value, double by);
// Up to four turns at the range's ends, the third by remainder first; the
// step and the direction flip at every turn. `up` is the direction.
double reflectIntoRange(double f, double low, double high, double* step, bool* up,
                        double* alsoNegated);
// Wraps around the range: up to five range steps, then the remainder.
double wrapIntoRange(double f, double low, double high, bool up);

}  // namespace trellion
