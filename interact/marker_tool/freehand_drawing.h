// A finished freehand stroke becomes a drawing: a picture of the stroke in
// the marker colour and width, its top-left where the stroke's box begins.
#pragma once

namespace trellion {

// False when there is nothing to draw or no picture could be made.
bool strokeToDrawing(bool erase);

}  // namespace trellion
