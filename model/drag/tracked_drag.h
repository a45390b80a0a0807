// Running a planned drag. The press begins it (positions saved, one undo
// record, the heartbeat armed); pointer moves store the pointer; each step
// (at each heartbeat tick, and as soon as the last step's frame is on the
// screen and the pointer has moved) maps the pointer into a transformation
// for the mode, applies it to the move list from the saved start positions
// (so no error accumulates) and recomputes the dependants once each in
// order; the release ends it.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"
#include "model/drag/drag_plan.h"

namespace trellion {

struct GObj;
struct Sketch;

// False, with nothing started, when the rotation or dilation centre cannot be
// found or made, the positions cannot be saved or the undo record cannot be
// made. `mode` is the arrow tool's.
bool beginTrackedDrag(int mode, DragPlan&& plan, Point16 press, std::int32_t undoName);
// A drag of an axis's tick labels, which rescales the axis: the value of the
// labelled tick nearest the press and the press's offset along the axis from
// its origin, in pixels.
struct AxisDragRecord {
    GObj* axis = nullptr;
    double tickValue = 0;
    double offset = 0;
};
// A translation drag that starts on the label of a tick of `axis`; false,
// with nothing started, when the press misses the labels (or as above).
bool beginTrackedAxisDrag(GObj* axis, DragPlan&& plan, Point16 press, std::int32_t undoName);
// Of a drag along an axis: the pointer's move from the press, in pixels,
// divided by the dragged tick's value and c, added to the start, so that
// the unit point moves as the dragged label must.
DPoint axisDragValue(DPoint point, const AxisDragRecord& record, DPoint start);
// After a pointer move of an axis drag: the current point into the axis's
// value space; and the Shift flag.
void updateTrackedDragOrigin(bool shift);
// A pointer move: stored until the next step, which runs at the next engine
// pass when the frame of the last step is on the screen, else once it is.
void trackDragTo(DPoint current);
// What may move the pointer a step takes from where the hand holds it (a
// dragged free point resting over a target lands on it). It is asked at
// every step, the heartbeat's too: a hand at rest sends no moves, and a
// rest counts only once it has lasted. The drag's end forgets it.
struct DragPointerFilter {
    void (*adjust)(DPoint* pointer, void* data) = nullptr;
    void* data = nullptr;
};
void setTrackedDragPointerFilter(const DragPointerFilter& filter);
// The view shows what the drag's last step drew: the next step may run,
// unless an Escape came while it was drawn, which takes the drag back.
void trackedDragFramePresented(Sketch* sketch);
// While Shift is held, a dragged free point at the end of its one segment
// keeps that segment at a multiple of 15 degrees.
void setTrackedDragShift(bool shift);
// The transformation of the pointer since the press for the drag's mode.
DragStep dragTransformation();
// One step: the move list from the saved positions, then the screen-unit
// move of text-like objects.
void applyDragStep();
// The screen-unit move: every repositioned text-like object (a kind placed as
// text is) that is defined and shown takes the pointer's displacement in
// screen units (ModelServices::screenMoveDisplacement) through its kind's
// image operation; nothing when there is no displacement.
void moveScreenObjects();
// The motion tick of the drag's sketch: one step while a drag is active.
// 1 while the drag goes on; 0 also when the step's work was stopped, and
// the drag taken back. A tick whose pointer (as the filter leaves it),
// Shift, grid snapping, zoom and still objects are those of the last step
// applies nothing.
int runTrackedDragTick(Sketch* sketch);
// The next tick applies the step whatever rests: something the dragged
// objects follow moved (a running motion).
void retakeTrackedDragStep();
void endTrackedDrag();
bool isTrackedDragActive();
// The last drag ended because the work of one of its steps was stopped, and
// was taken back whole; the pointer that made it moves and lets go in vain.
bool trackedDragTakenBack();
// The work of one of the drag's steps showed the busy window, which tells
// that Escape takes back the change that started it.
void noteTrackedDragWorkShown();
// Escape while the pointer still holds such a drag, between two of its
// steps too: the work is stopped and the drag taken back whole, as a stop
// during a step takes it. False, with nothing done, for any other drag.
bool takeBackShownTrackedDrag();
// Destroying an object, or taking it out of its sketch, stops the drag that
// moves it: the drag ends before the object goes.
void forgetTrackedDragObject(const GObj* obj);

// Engine start-up and tests: no drag.
void resetTrackedDrag();

}  // namespace trellion
