// The bounds of what a sketch shows: of all objects, of the selection, and
// the used bounds that drive the scroll bars.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct Sketch;

// The union of the boxes of the defined, shown objects of the current sketch
// (only the selected ones when asked) with their label boxes; with
// extentBoxes the extent box of kinds that keep one; with clipOversized a
// sampler far larger than its cells is first cut to the window.
void boundsOfGObjs(bool selectedOnly, bool extentBoxes, bool clipOversized, Rect16* out);
void selectionBounds(Rect16* out, bool extentBoxes);
// Recomputes the current sketch's used bounds.
void sketchUsedBounds(bool clipOversized);
// Recomputes them and asks the shell for a refresh when they changed. The
// objects are walked again only once a change may have moved them: one
// waiting in the invalid rectangle or shown since (Sketch::shownChangeCounter),
// another structure, window, zoom or plot cell, or used bounds a draw pass set.
void checkSketchExtentChanged();

// The pick distance in sketch units at the sketch's zoom.
double pickDistanceInSketchUnits();
// The rectangle cut to the current sketch's window.
Rect16 clipToWindow(const Rect16& rect);
// The trace bounds cut to the window.
void traceArea(Rect16* out);

}  // namespace trellion
