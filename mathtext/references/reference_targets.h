// Which objects a caption being edited may refer to: not the caption itself
// nor anything that depends on it (the reference would make it its own
// ancestor), and no caption unless asked for with the modifier flags.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Modifier flags of a press that may also pick captions.
inline constexpr int kPickCaptionsFlags = 0x123;

// Flags every object of the current sketch the caption may refer to.
void markReferenceTargets(const GObj* caption);
// Marks first when the flags were set for another caption.
bool canReferenceFromCaption(const GObj* target, const GObj* caption);
// The topmost shown object under the point (or whose shown label is) that
// the marked caption may refer to; captions only with kPickCaptionsFlags.
// Null when none.
GObj* pickReferenceTarget(Point16 point, int flags);
// Clears the flags (the edit ended).
void clearReferenceTargets();

}  // namespace trellion
