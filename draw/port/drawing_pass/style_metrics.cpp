/*
 * Holds the current line and point measurements as scaled copies of constant defaults. Callers get
 * references into the shared tables, so a later scaleStyleMetrics changes the values they see.
 */
#include "draw/port/drawing_pass/style_metrics.h"

#include <algorithm>
#include <cmath>

namespace trellion {

namespace {

constexpr LineStyleMetrics kDefaultLineMetrics{{
    {0.5f, 2.0f, 6.0f, 2, 2.0f, 2, 0.5f},
    {1.0f, 2.0f, 6.5f, 2, 2.0f, 2, 1.0f},
    {3.0f, 2.5f, 8.0f, 3, 3.0f, 3, 3.0f},
    {5.0f, 3.5f, 12.0f, 4, 4.0f, 2, 5.0f},
}};

constexpr PointStyleMetrics kDefaultPointMetrics{{
    {1.5f, 0.0f, 1.0f, 1.0f, 1, 16.0f, 2.0f},
    {2.0f, 1.0f, 1.5f, 1.5f, 2, 20.0f, 2.5f},
    {4.0f, 1.25f, 2.0f, 2.25f, 3, 24.0f, 3.0f},
    {6.0f, 1.5f, 3.0f, 3.0f, 2, 30.0f, 4.0f},
}};

LineStyleMetrics lineMetrics = kDefaultLineMetrics;
PointStyleMetrics pointMetrics = kDefaultPointMetrics;

// Keeps each lookup inside the four rows: -1 reads row 0 and 7 reads row 3.
std::size_t metricIndex(int value) {
    return static_cast<std::size_t>(std::clamp(value, 0, 3));
}

}  // namespace

const LineStyleMetrics& lineStyleMetrics() {
    return lineMetrics;
}

const PointStyleMetrics& pointStyleMetrics() {
    return pointMetrics;
}

const LineStyleMetric& lineStyleMetric(int lineWeight) {
    return lineMetrics[metricIndex(lineWeight)];
}

const PointStyleMetric& pointStyleMetric(int pointStyle) {
    return pointMetrics[metricIndex(pointStyle)];
}

void scaleStyleMetrics(double scale) {
    const float s = static_cast<float>(scale);
    // Starting from the defaults keeps scales from piling up: a scale of 2 followed by 3 gives
    // three times the defaults, not six. The fields not multiplied below, such as baseWidth, keep
    // their default values.
    lineMetrics = kDefaultLineMetrics;
    for (LineStyleMetric& m : lineMetrics) {
        m.width *= s;
        m.endSquareSize *= s;
        m.arrowLength *= s;
        // The rounding takes halves away from zero, so an offset of 3 at scale 1.5 is 4.5 and
        // becomes 5.
        m.haloOffset = static_cast<std::int16_t>(std::lround(m.haloOffset * scale));
        m.spareWidth *= s;
    }
    pointMetrics = kDefaultPointMetrics;
    for (PointStyleMetric& m : pointMetrics) {
        m.radius *= s;
        m.outlineWidth *= s;
        m.haloWidth *= s;
        m.dotRadius *= s;
        m.markerSize *= s;
        m.exportSize *= s;
    }
}

}  // namespace trellion
