// The cursors of the engine's 37 pointer states: each state names one of the
// program's 18 cursor images (drawn for this program, with their hot spots)
// or a system shape.
#pragma once

#include <QCursor>

namespace trellion {

inline constexpr int kPointerStateCount = 37;
// Stand-ins for the system shapes in the state table.
inline constexpr int kSystemIBeam = -1;
inline constexpr int kSystemSizeWE = -2;
inline constexpr int kSystemSizeNS = -3;

// The cursor image id of a pointer state (0 for a state outside the table).
int cursorIdForPointerState(int state);
// Every image id the table uses, each once.
const int* programCursorIds(int* count);
// One of the program's cursor images with its hot spot (the plain arrow for
// an unknown id).
QCursor programCursor(int id);
// The cursor of a pointer state; an unknown state gives the plain arrow.
QCursor cursorForPointerState(int state);

}  // namespace trellion
