// Where a new caption, measurement, button or picture goes: below the last
// one of its placement row in the window, or in the first free place of a
// column, the columns a fifth of the window's width apart, off the figure.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct PlacementRow {
    Point16 first;        // the first default position, from the window's corner
    std::int16_t gap;     // below an existing object
    std::int16_t width;   // the box tested for overlap
    std::int16_t height;
};

// Rows 0 (texts, measurements, calculations, tables) and 1 (buttons,
// pictures); null for any other row.
const PlacementRow* placementRow(std::int32_t row);

// The position of a new object of the kind in the current sketch.
Point16 defaultNewGObjPosition(KindId kind);

// Moves the point to the first place where the row's box meets no shown
// placed object and, as wide as a column and as large as the largest of the
// row in the window, no part of the figure and no label on it, column by column: a column ends where the figure or the window's
// bottom is reached. When the figure leaves no place, the first place free
// of placed objects alone; false when the columns run out of the window.
bool findFreePosition(Point16& point, std::int32_t row, const Rect16& window);

}  // namespace trellion
