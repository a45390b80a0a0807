// What the drawing layer asks of the sketch model, answered by the object
// model itself: the current sketch, its rectangles, the objects' drawing
// flags and their kinds' draw entries.
#pragma once

namespace trellion {

// Installs the answers for the running engine (sketchServices()).
void installModelSketchServices();

}  // namespace trellion
