// Marquee selection: a press on empty space with an arrow tool spans a
// rectangle; the objects it catches join the selection the press found.
#pragma once

#include "core/rect16.h"

namespace trellion {

// A rectangle less than this wide and this high catches nothing.
inline constexpr int kMarqueeMinimum = 8;

// Remembers the press-time selection, links the overlay, mode 10.
void startMarquee();
// The rectangle spanned by the press point and the pointer.
Rect16 marqueeRectTo(Point16 press, Point16 point);
// A move of the pointer: the new rectangle and what it catches.
void trackMarquee(Point16 point);
// Deselects all, selects again the press-time selection that is still
// defined and shown, then the objects the kinds' marquee tests accept.
void selectInsideMarquee();
// The release or a cancel: the rectangle goes, the overlay is unlinked.
void endMarquee();

}  // namespace trellion
