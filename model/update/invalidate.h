// Growing the current sketch's invalid rectangle, and the boxes an object
// covers on the screen.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct Sketch;

// Everything the sketch can show: what an invalidation without a rectangle
// makes invalid.
inline constexpr Rect16 kEverythingRect{-20000, -20000, 20000, 20000};

// The label box: the screen box's top-left corner plus the label offset,
// with the label's width and height. False while the label is not shown or
// not measured.
bool gobjLabelRect(const GObj* obj, Rect16* out);

// Unites a defined, shown object's screen box and label box into `rect`.
void unionGObjBounds(const GObj* obj, Rect16& rect);

// Adds a defined, shown object's screen box and label box to the current
// sketch's invalid rectangle. Every invalidation but that of an object a
// drag moves counts as a change of the still objects.
void invalidateGObj(const GObj* obj);
// The same for an object whose highlight alone came or went: its boxes are
// invalid, and the change counts in Sketch::highlightCounter, not as a change
// of the still objects (nothing about it moved or changed its shape).
void invalidateGObjHighlight(const GObj* obj);
// Unites the rectangle into the current sketch's invalid rectangle; null
// makes everything invalid.
void sketchInvalidateRect(const Rect16* rect);
inline void sketchInvalidateRect(const Rect16& rect) {
    sketchInvalidateRect(&rect);
}
// Empties the sketch's invalid rectangle as its views take it to show,
// counting a change when it held one (Sketch::shownChangeCounter).
void takeSketchInvalidRect(Sketch* sketch);

}  // namespace trellion
