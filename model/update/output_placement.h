// Where the print, embedding and export passes put the sketch: each kind's
// output drawing (its slot 5, handed this as the pass's extra argument)
// moves its sketch coordinates by the origin offset, then scales them.
#pragma once

namespace trellion {

struct OutputPlacement {
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scale = 1.0;
};

// A pass without a placement draws the sketch where it is.
inline const OutputPlacement& outputPlacementOf(const void* extra) {
    static const OutputPlacement kInPlace;
    return extra != nullptr ? *static_cast<const OutputPlacement*>(extra) : kInPlace;
}

}  // namespace trellion
