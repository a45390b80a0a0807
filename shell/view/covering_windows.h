// The parts of a sketch view that floating windows cover: every visible
// top-level window above it and every dock widget that meets it. The
// information balloons keep clear of them.
#pragma once

#include "core/rect16.h"

namespace trellion {

class CVQDView;

// At most `capacity` rectangles in the view's sketch coordinates; the count.
int coveringWindowRects(const CVQDView* view, Rect16* out, int capacity);
// The same for the floating panes and bars alone, which stay where they are
// (dialogs and menus come and go).
int coveringBarRects(const CVQDView* view, Rect16* out, int capacity);

// The part of the view's window that shows on the screen, in its sketch
// coordinates: the window clipped by every widget it lies in (the document
// frame hidden beyond the edge of the room the docked panes leave it) and by
// its screen. False when the view is not shown or nothing of it is.
bool visibleViewPart(const CVQDView* view, Rect16* out);

}  // namespace trellion
