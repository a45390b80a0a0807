// Sampling function plots: the functions' batch programs run over slices
// of the domain on the worker pool, each worker writing only its own slice
// of the sample array and its own box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

// The compute of FunctionPlot and the two parametric curve plots.
void sampleFunctionPlot(GObj* plot, GObj* const* parents);

// The plot sampled afresh at `count` samples over its domain into `out`,
// for a drawing finer than the screen's; the plot keeps its own samples,
// box and ends. False, and `out` left alone, when it cannot be sampled.
bool samplePlotCopy(GObj* plot, std::int32_t count, std::vector<std::byte>& out);

// The plot's point at domain value t, on this thread; false when undefined.
bool plotPointAt(GObj* plot, double t, DPoint& point);

// How N samples are cut for J workers: slice j starts at j * (N / J), the
// last slice takes the rest.
struct SampleSlice {
    std::int32_t first;
    std::int32_t count;
};
SampleSlice plotSlice(std::int32_t n, std::int32_t workers, std::int32_t index);
// The workers a plot of N samples asks for.
inline std::int32_t plotWorkersWanted(std::int32_t n) {
    return n / 1024 + 1;
}

// Grows a slice box by a rounded screen point, kept in 32 bits until the
// box is stored; right and bottom take the coordinate plus one.
struct WideBox {
    std::int32_t left = 32767;
    std::int32_t top = 32767;
    std::int32_t right = -32768;
    std::int32_t bottom = -32768;
    void include(double x, double y);
    void unite(const WideBox& other);
    bool empty() const { return right < left || bottom < top; }
    Rect16 clamped() const;
};

}  // namespace trellion
