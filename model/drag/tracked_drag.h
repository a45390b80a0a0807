// Running a planned drag. The press begins it (positions saved, one undo
// record, the heartbeat armed); pointer moves only store the pointer; each
// heartbeat tick maps the pointer into a transformation for the mode, applies
// it to the move list from the saved start positions (so no error
// accumulates) and recomputes the dependants once each in order; the release
// ends it.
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
// A pointer move: only stored until the next tick.
void trackDragTo(DPoint current);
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
// 1 while the drag goes on.
int runTrackedDragTick(Sketch* sketch);
void endTrackedDrag();
bool isTrackedDragActive();
// Destroying an object, or taking it out of its sketch, stops the drag that
// moves it: the drag ends before the object goes.
void forgetTrackedDragObject(const GObj* obj);

// Engine start-up and tests: no drag.
void resetTrackedDrag();

}  // namespace trellion
