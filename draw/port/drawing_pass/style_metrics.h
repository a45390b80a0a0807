// The widths, radii and halo offsets of the four line weights and the four
// point styles. Printing and zooming rescale them from the defaults.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

struct LineStyleMetric {
    float width;
    float endSquareSize;
    float arrowLength;
    std::int16_t haloOffset;
    float spareWidth;
    std::int32_t highlightedWeight;
    float baseWidth;
};

struct PointStyleMetric {
    float radius;
    float outlineWidth;
    float haloWidth;
    float dotRadius;
    std::int32_t highlightedStyle;
    float markerSize;
    float exportSize;
};

using LineStyleMetrics = std::array<LineStyleMetric, 4>;
using PointStyleMetrics = std::array<PointStyleMetric, 4>;

const LineStyleMetrics& lineStyleMetrics();
const PointStyleMetrics& pointStyleMetrics();

// The record of a weight or style; values outside 0..3 are held to that range.
const LineStyleMetric& lineStyleMetric(int lineWeight);
const PointStyleMetric& pointStyleMetric(int pointStyle);

// Copies the defaults and multiplies the scaled fields by `scale` (halo
// offsets rounded to whole pixels). A scale of 1 restores the defaults.
void scaleStyleMetrics(double scale);

}  // namespace trellion
