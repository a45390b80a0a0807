// The parts of a sketch view that floating windows cover: every visible
// top-level window above it and every dock widget that meets it. The
// information balloons keep clear of them.
#pragma once

#include "core/rect16.h"

namespace trellion {

class CVQDView;

// At most `capacity` rectangles in the view's sketch coordinates; the count.
int coveringWindowRects(const CVQDView* view, Rect16* out, int capacity);

}  // namespace trellion
