// What the motion controllers learn of the pointer drag: its sketch and
// plan, and the moments it starts and ends, when the motions of what it
// moves are held and resumed. The motion layer installs the hooks.
#pragma once

namespace trellion {

struct DragPlan;
struct GObj;
struct Sketch;

struct DragMotionHooks {
    void (*holdMotionsOfDrag)(const DragPlan& plan) = nullptr;
    void (*resumeHeldMotions)() = nullptr;
    // A translation drag of a caption, button or picture: the neighbours it
    // may snap to are found when it starts, and each step asks for the
    // offset that lines it up with the nearest (false: none). The drag's end
    // forgets them.
    void (*beginSnapping)(const GObj* dragged) = nullptr;
    bool (*snapOffset)(const GObj* dragged, double* dx, double* dy) = nullptr;
    void (*endSnapping)() = nullptr;
};
void setDragMotionHooks(const DragMotionHooks& hooks);
const DragMotionHooks& dragMotionHooks();

// The sketch and the plan of the active drag (null without one).
Sketch* trackedDragSketch();
const DragPlan* trackedDragPlan();
// The translation a step applied, when the drag translates; false otherwise.
bool trackedDragTranslation(double* dx, double* dy);

}  // namespace trellion
