// The one installer of every service entry the engine (core to draw) answers
// itself: the geometric kinds and their constructions, the transformations,
// the duplicate search's hooks, the drag's tick, the drawing port, the kinds'
// drawing, the sketch services of drawing and the objects' labels. Start-up
// calls it once, after the engine's state is reset and before the layers
// above fill their own entries; the test fixture calls it for every test, so
// tests run the engine as the product does.
#pragma once

namespace trellion {

void installEngineServices();

}  // namespace trellion
