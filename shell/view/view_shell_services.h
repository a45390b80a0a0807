// Connects the engine's redraw requests to the sketch views: the drawing
// layer's shell services and the model's and pointer interaction's view
// entries, filled at start-up and emptied at exit.
#pragma once

namespace trellion {

void installViewServices();
void removeViewServices();

}  // namespace trellion
