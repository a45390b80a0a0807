// A click on a parameter's value in its caption starts the tracker that steps
// the value while the pointer moves.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Tracking mode in which a click never starts the value tracker.
inline constexpr int kNoValueTrackingMode = 1;

// The kind's click tracker: true with the tracker when the click at `point`
// falls on the value of a parameter's laid-out caption, drawn inside the
// caption margins of its box as text objects are. With a null `tracker` only
// answers whether one would be made.
bool parameterClickTracker(GObj* obj, Point16 point, int trackingMode, void** tracker);

}  // namespace trellion
