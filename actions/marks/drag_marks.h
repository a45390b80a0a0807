// Drag marks: each object that a motion (or the pointer drag) moves carries
// a mark saying how it moves, each dependent one saying how it must be
// recomputed, and the sketch chains them in construction order. The chain is
// built once per change of what moves; every tick only walks it.
//
// Marks live in GObj::motionState, the chain in the side record's motionLink.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;
struct Sketch;

namespace drag_mark {
inline constexpr std::int16_t None = 0;
inline constexpr std::int16_t RecomputeOnly = 1;
inline constexpr std::int16_t FromParents = 2;
inline constexpr std::int16_t WithParents = 3;
inline constexpr std::int16_t MovedText = 4;
inline constexpr std::int16_t MovedAttached = 5;
inline constexpr std::int16_t Moved = 6;
inline constexpr std::int16_t ValueChanged = 7;
inline constexpr std::int16_t MovedAndChanged = 8;
}  // namespace drag_mark

// Of the current sketch.
void resetDragMarks();
// Builds the chain; with `undo` only the fresh motions are marked and their
// fresh flags cleared. Returns the head.
GObj* updateDraggedObjects(bool undo);
// Whether the chain must be built again before it is used.
bool dragMarksStale(const Sketch* sketch);
// Builds the chain of the current sketch again when it is stale.
void refreshDragMarks();
// Every chained object recomputed once, in order; one dirty rectangle.
void recomputeMarkedObjects();

}  // namespace trellion
