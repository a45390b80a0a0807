// Making captions: a free caption typed at a point, and a text pegged to an
// object that shows a live reference to it.
#pragma once

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;

// The least wrap width of a new caption, and its distance from the window's
// right edge when the width is chosen.
inline constexpr std::int32_t kLeastCaptionWidth = 20;

// The wrap width a caption made at x gets for `width` (0: chosen from the
// visible sketch).
std::int32_t newCaptionWrapWidth(std::int32_t width, std::int16_t x);

// Makes a free caption at (x, y) with an empty text in the sketch's default
// text style and starts editing it (unless editMode is false). 0, or 100
// (out of memory) or 101 (the editor could not be made) with nothing made;
// *made (may be null) receives the caption.
// `heightHint` is the edit's least height (a frame drawn with the Text tool).
VqdErrTag createCaption(std::int32_t width, std::int16_t x, std::int16_t y, bool editMode,
                        GObj** made = nullptr, std::int32_t heightHint = 0);

// A Pegged text on (other, object) showing a live reference to the object,
// at the default place of new texts and styled like the object's text;
// computed, recorded for undo and selected. Null when it cannot be made.
GObj* createPeggedText(GObj* object, GObj* other);
// The same on the two selected objects, the point second.
GObj* createPeggedTextFromSelection();

// For a Pegged text, once the user confirms alert 126, shows its second
// parent when hidden (undoably). Whether it was shown.
bool revealPeggedTarget(GObj* obj);

// The baselines of two texts (box top + margin + ascent); when exactly one of
// them begins with a centred line, that one aligns by its first line's
// middle, half the line's height higher.
void textBaselines(const GObj* obj, const GObj* other, int* y, int* y2);

}  // namespace trellion
