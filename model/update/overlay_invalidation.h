// Invalidating what only the overlays drawn over the objects show.
#pragma once

#include "core/rect16.h"

namespace trellion {

// Unites a rectangle that only what is drawn over the objects shows
// differently (a highlight around a target) into the current sketch's
// invalid rectangle: no object changed there, and what a view keeps of the
// still objects stays good.
void invalidateOverlayRect(const Rect16& rect);

}  // namespace trellion
