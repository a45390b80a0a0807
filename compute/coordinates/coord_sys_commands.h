// The Graph menu's commands on coordinate systems, as the command handlers
// call them: defining one, showing or hiding its grid, the grid's form and
// the axes' trigonometric scale, the dotted look and snapping points. Each
// acts on the sketch's marked system (found, chosen or made) with one undo
// step.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;

// Define Coordinate System with the selection flags of newFittedCoordinateSystem.
// With a system already in the sketch, asks 129 (all of it shown) or 130;
// No shows that one (when hidden) and marks it, Yes makes a new one. The
// system marked afterwards, or null when none could be made.
GObj* defineCoordSysCommand(int flags);

// Show/Hide Grid: bit 0 hides, bit 1 takes the axes, origin and unit points
// along (otherwise only the system object). 0, or a result code.
inline constexpr int kGridHide = 0x1;
inline constexpr int kGridWithAxes = 0x2;
int gridShowCommand(int flags);

// Snap Points: toggles the sketch's snapping; the command is enabled only
// with a marked, defined system and checked while snapping is on.
void snapPointsCommand();
bool snapPointsEnabled();
bool snapPointsChecked();

// Grid forms (kPolarGrid, kSquareGrid, kRectangularGrid) and the toggle of
// the axes' trigonometric scale.
inline constexpr int kToggleTrigAxes = 3;
// Changes the marked system (made when none) to the form, or toggles its
// axes, with one undo step; when axes become trigonometric while angles are
// not in radians, asks 143 once and switches to radians on Yes. 0, or a
// result code (kCoordSysChangeNotPossible when the change does not apply).
int gridFormCommand(int command);

struct GridCommandState {
    bool enabled = false;
    bool checked = false;
};
// The grid-form rows (0 to 3) of the marked system: checked when the form is
// the current one, or (toggle) when the system is trigonometric; enabled
// when the change applies (any form applies to a new system).
GridCommandState gridFormCommandState(int command);

// Dotted Grid: sets the marked system's dotted look with one undo step
// (a callback record that swaps the look and the hidden state). 0, or a
// result code; nothing without a marked system.
int dottedGridCommand(bool dotted);
GridCommandState dottedGridCommandState();

// The marked system's horizontal axis for Plot Value (shown and defined; the
// grid is shown first when both axes are hidden), with the system made when
// `create` and there is none; null otherwise.
GObj* markedHorizontalAxis(bool create);

}  // namespace trellion
