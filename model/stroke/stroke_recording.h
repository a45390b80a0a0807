// The marker tool's stroke: the one module-wide stroke buffer and the state
// of its recording. The view turns a finished stroke into a picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/gobj.h"
#include "model/stroke/stroke_buffer.h"

namespace trellion {

enum StrokeCommand : std::int32_t {
    kStrokeClear = 0,
    kStrokeBegin = 2,
    kStrokeBeginClipped = 3,
    kStrokeEnd = 4,
};
inline constexpr std::int32_t kStrokeClipped = 2;

struct StrokeRecording {
    std::int32_t recording = 0;
    Rect16 bounds = kEmptyRect16;
    Rect16 clip = kEmptyRect16;  // filled by the view before a clipped stroke
    GObjColor colour = 0;
    float penWidth = 4.0f;
    std::int32_t clipMode = 0;  // kStrokeClipped, else the ink flag
    std::int32_t ink = 0;
};

StrokeBuffer& strokeBuffer();
StrokeRecording& strokeRecording();

// The view's stroke handler receives every command after the model's part.
using StrokeHandler = void (*)(std::int32_t command);
void setStrokeHandler(StrokeHandler handler);

void resetStroke(std::int32_t command);
// Appends to the stroke and invalidates the old and new bounds in the current
// sketch.
void addStrokePoint(const StrokePoint& point);
// Appends many points (a pen's packets since the last pointer move) with one
// invalidation, so that a full ring costs one pass over the stroke.
void addStrokePoints(const StrokePoint* points, std::size_t count);
// A copy of the stroke without the inner points that lie within the tolerance
// of the line from the last kept point to their successor; the new count.
std::int32_t simplifyStroke(StrokeBuffer& out, double tolerance);

// Engine start-up and tests: an empty stroke, no handler.
void resetStrokeState();

}  // namespace trellion
