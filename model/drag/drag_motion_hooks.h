// What the motion controllers learn of the pointer drag: its sketch and
// plan, and the moments it starts and ends, when the motions of what it
// moves are held and resumed. The motion layer installs the hooks.
#pragma once

namespace trellion {

struct DragPlan;
struct Sketch;

struct DragMotionHooks {
    void (*holdMotionsOfDrag)(const DragPlan& plan) = nullptr;
    void (*resumeHeldMotions)() = nullptr;
};
void setDragMotionHooks(const DragMotionHooks& hooks);
const DragMotionHooks& dragMotionHooks();

// The sketch and the plan of the active drag (null without one).
Sketch* trackedDragSketch();
const DragPlan* trackedDragPlan();

}  // namespace trellion
