// The text styles of objects: applying a style to an object's label or
// caption, stepping font sizes through the size table, the sketch's rows of
// default styles, and refreshing an object's text through its category.
#pragma once

#include <cstdint>

#include "core/styles/mfs_text_style.h"

namespace trellion {

struct GObj;

bool isCaptionConstraint(std::int32_t constraint);

// Runs the category's updater; with invalidate, what shows the text is
// invalidated before and after. A given of a custom tool is left alone.
void refreshTextGObj(GObj* obj, bool invalidate);

// The next size of the table (8 ... 72, then 128) up (direction 1) or down
// (below 1).
std::int16_t fontSizeStep(std::int32_t size, int direction);

// Overlays the style's set fields onto the object's text style; a direction
// other than 0 steps the size instead.
void applyTextStyleToGObj(int sizeDirection, GObj* obj, const MfsTextStyle& style);

// The common style of the whole text of a caption or value object (from its
// text style down) overlays its text and label styles, and its colour, when
// it has one, becomes the object's.
void takeCommonTextStyle(GObj* obj);

// The current sketch's row of a text category, or the default row.
void textStyleRow(MfsTextStyle* out, int row);
// Merges the style into the sketch's row (when it keeps its own) and, when
// the defaults follow, into the default row; the over-mark becomes none.
void applyStyleRowToSketch(int row, const MfsTextStyle& style, bool toDefaults);

// The selected objects whose text takes a style: each gets it, and unless
// keepDefaults the category's rows too (with the common size when all share one).
void applyTextStyleToSelection(const MfsTextStyle& style, int sizeDirection, bool keepDefaults);

}  // namespace trellion
