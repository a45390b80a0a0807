// The marker tool's stroke: the one module-wide stroke buffer and the state
// of its recording. The strokes are drawn into a layer of the view, where
// they stay over several strokes and erasures until the step that commits
// them turns the layer's drawn pixels into one picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/gobj.h"
#include "model/stroke/stroke_buffer.h"

namespace trellion {

// The steps of a freehand drawing. Clear also puts the drawing's overlay
// on the views; commit is never a recording command, only a step.
enum StrokeCommand : std::int32_t {
    kStrokeClear = 0,
    kStrokeCommit = 1,
    kStrokeBegin = 2,
    kStrokeBeginErasing = 3,
    kStrokeEnd = 4,
};

struct StrokeRecording {
    std::int32_t recording = 0;
    Rect16 bounds = kEmptyRect16;
    // What the layer holds drawn since the last commit, in sketch units; an
    // erasing stroke's bounds stay inside it.
    Rect16 layerDirty = kEmptyRect16;
    GObjColor colour = 0;
    float penWidth = 4.0f;
    // kStrokeSmooth, kStrokeDiscs or kStrokeEraser (model/stroke/ink_points.h),
    // and the mode a stroke draws in when it does not erase.
    std::int32_t mode = 0;
    std::int32_t returnMode = 0;
    // Points added since the stroke started, whatever the layer took since.
    std::int32_t pointsAdded = 0;
};

StrokeBuffer& strokeBuffer();
StrokeRecording& strokeRecording();

// The drawing's step handler receives every command after the model's part,
// and the commit.
using StrokeHandler = void (*)(std::int32_t command);
void setStrokeHandler(StrokeHandler handler);

// Clear, begin drawing or erasing, end: the model's part, then the handler.
void resetStroke(std::int32_t command);
// The handler's step alone (commit: the layer's drawing becomes a picture).
void freehandStrokeStep(std::int32_t state);
// Appends to the stroke, counted, and invalidates the old and new bounds in
// the current sketch.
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
