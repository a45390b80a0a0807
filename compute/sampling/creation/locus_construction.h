// Making a locus, a family of curves or a custom-transformed image from a
// driver and a traced object that depends on it.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

struct LocusRequest {
    // A custom-transformed image of the pre-image rather than a locus.
    bool custom = false;
    GObj* traced = nullptr;
    // The driver: a point on a path, or a parameter.
    GObj* start = nullptr;
    // Whether the creation goes on the undo list.
    bool recordUndo = true;
    // The creation's status (new, found, shown), when asked.
    std::int16_t* status = nullptr;
};

// With a driver path a GeomLocus, without one a ParametricLocus; custom:
// 113 for a picture pre-image, 114 for a point, 115 for any other object.
// Null without a dependency path or without memory.
GObj* constructLocus(GObj* preImageOrPath, const LocusRequest& request);

}  // namespace trellion
