// Starting motions for a set of targets, as the Animate command and Animate
// buttons do, and the undo record such a start leaves.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "actions/motions/motion_record.h"

namespace trellion {

// The unit points that swing along their axes.
bool isUnitPoint(const GObj* obj);

// Points on paths go along their paths, parameters run, free points wander,
// unit points swing, and other objects animate the free points they are
// built from. The motions are made, not started; the last made comes first.
std::vector<MotionRec*> newMotionsForTargets(std::span<GObj* const> targets);

// The record that puts back every object the fresh motions move (their
// positions, and the values of parameters); the listed targets are selected
// again on replay. 0, or 100 when memory runs out (nothing recorded).
int recordMotionUndo(std::span<GObj* const> targets, std::int32_t action);

// The Animate command on the selection of the current sketch: starts the
// motions and records them unless every target was already moving. Whether
// any motion started.
bool animateSelection();

// Undo action of an Animate start.
inline constexpr std::int32_t kAnimateUndoAction = 21;
// A Move button's press: its undo reads "Move", as the button does.
inline constexpr std::int32_t kMoveUndoAction = 35;

}  // namespace trellion
