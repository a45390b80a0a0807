// A text style applied to the selected objects as one undo step: the styles,
// colours and label places of the objects and the sketch's text-style rows
// before and after, swapped back and forth by the step.
#pragma once

#include "core/styles/mfs_text_style.h"

namespace trellion {

// Applies the style as the in-place edit's style command does (to the open
// formatted text, else to the selection, as default when asked). A change to
// the selection becomes one "Change" step of the current sketch's undo list;
// the open text keeps the editor's own undo. Nothing is recorded when nothing
// changed. A size step (+1 or −1) moves each size to the next or previous
// of the standard sizes after the style is laid over it.
void applySelectionTextStyleWithUndo(const MfsTextStyle& style, bool asDefault, int sizeStep = 0);

}  // namespace trellion
