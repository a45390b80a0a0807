// Where a new caption, measurement, button or picture goes: below the last
// one of its placement row in the window, or in the first free place of a
// column, the columns a fifth of the window's width apart, off the figure.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/objects/object_kind.h"

namespace trellion {

struct GObj;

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

// A new object given its default place before its text was laid out (its
// size unknown) is marked, with that place, only on a page or while a tool is
// applied: an object read or pasted keeps its place, and so does one put
// elsewhere before the marks are settled.
void markPlacedGObj(GObj* obj);

// On the user-interface thread, before the views draw: each marked object of
// the current sketch is laid out by `layout` if it has no size yet, and a box
// that runs past the right or the bottom of the shown window, or covers
// another placed object, moves to the first free place of its row where it
// fits whole. The marks are cleared.
void settlePlacedGObjs(void (*layout)(GObj* obj));

// Moves the point to the first place where the row's box meets no shown
// placed object and, as wide as a column and as large as the largest of the
// row in the window, no part of the figure and no label on it, column by column: a column ends where the figure or the window's
// bottom is reached. When the figure reaches into every column, the first
// place under it where a column has room; when it leaves no room at all,
// the place free of placed objects that meets the fewest parts of it; false
// when the columns run out of the window.
bool findFreePosition(Point16& point, std::int32_t row, const Rect16& window);

}  // namespace trellion
