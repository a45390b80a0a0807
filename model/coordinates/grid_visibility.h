// Showing and hiding a coordinate system's grid with its axes, origin and
// unit points as one undo step, and its dotted look.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// Hides (undo type 7) or shows (8) the system, its axes, the origin of
// axes on points and the shown unit points of its axes; when hiding, a point
// goes only when nothing but axes, unit points and hidden objects hang on it.
// Objects that were selected are selected again. 0, or 100 when the undo
// record cannot be made (nothing then changes).
int setGridShown(GObj* system, bool show);

// Swaps a dotted flag and a hidden state with the system's: the system is
// shown or hidden when they differ, and redrawn. The undo step of the
// Dotted Grid command performs this in both directions.
void swapGridLook(GObj* system, std::int32_t& dotted, std::int32_t& hidden);

}  // namespace trellion
