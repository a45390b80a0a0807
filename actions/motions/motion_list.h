// The motions of a sketch: making and starting them, the tick that steps
// them on the heartbeat, freeing (deferred while the list is walked),
// stopping, collecting for the motion commands, and holding them while the
// pointer drags what they move. Everything acts on the current sketch.
#pragma once

#include <cstdint>

#include "actions/motions/motion_record.h"

namespace trellion {

struct Sketch;

// The block of a new motion with its kind's init done (first call), or null
// when memory runs out.
MotionRec* newMotion(std::int32_t kind, GObj* target, GObj* pathOrDestination, std::int32_t mode,
                     double speed);
// 0, or the kind start's refusal (the motion is then freed). `freshTarget`
// is set when some target was not moving before.
int startMotion(GObj* button, MotionRec* motion, bool* freshTarget);
// One heartbeat step of the current sketch's motions and drag; whether the
// heartbeat should go on.
int runMotionTick(Sketch* sketch);
void freeMotion(MotionRec* motion);
void runDeferredMotionFrees();

// Stop flags: bit 0 selects the defined, shown targets before they stop;
// bit 1 stops only the motions of the selection.
inline constexpr int kStopSelectTargets = 1;
inline constexpr int kStopSelectionOnly = 2;
void stopMotions(int flags);
void stopMotionsOfObject(GObj* obj, bool location, bool parameter);
void stopMotionsOfButton(GObj* button);

// A chain through the collect links: every motion (newest last walked
// first), or those that move the selection or what it is built from.
MotionRec* collectMotions(bool selectionOnly);
void changeMotionSpeed(bool selectionOnly, double value, bool relative);
void reverseMotions(bool selectionOnly);
void togglePauseMotions();

// The motion of the object that changes it as a value or as a location.
MotionRec* findMotionOfTarget(const GObj* obj, bool asValue);
void holdMotionsOfObject(GObj* obj);
void holdMotionsOfDrag(const DragPlan& plan);
void resumeHeldMotions();
// While the pointer holds a running button down, what it started waits, so
// that the click that stops it stops it where the press found it; a press
// that slides off lets it go on.
void holdMotionsOfButton(const GObj* button, bool hold);

// Whether the current sketch has any motion that is not freed.
bool sketchHasMotions(const Sketch* sketch);

// The block goes without the kind's free (a refused start).
void discardMotionBlock(MotionRec* motion);

}  // namespace trellion
