// The arrow tools' press and their drag tracker: a press hits, selects,
// makes the point at a crossing and follows the pointer; past 6 units or
// after 500 ms the drag begins.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct Sketch;

inline constexpr int kDragStartDistance = 6;
inline constexpr int kDragHoldMs = 500;
inline constexpr int kAxisWarning = 2;

void arrowPress(int flags, Point16 point);
// The arrow tools' tracker callback.
int trackArrowDrag(Point16 point, int flags, int message, void** record, int* shape);
// A double click keeps the coming release from changing the selection; a
// selected `other` of the press is deselected.
void suppressReleaseToggle();
// A point made at a crossing by a press of this sketch (null: any) is no
// longer waiting for its creation record.
void forgetPressCreatedPoint(Sketch* sketch);

}  // namespace trellion
