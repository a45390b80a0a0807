// The short animation that shows what was just marked: rings pulsing around a
// marked centre, distance or measurement, strokes running along a vector or a
// ratio, ticks sweeping an angle. It runs as a timed task of the engine task
// list, one frame every 50 ms, so the event loop keeps running; each frame
// invalidates its bounds before and after the views redraw, and the frame is
// drawn as an overlay of the drawing pass.
#pragma once

#include <array>
#include <cstdint>

#include "core/rect16.h"
#include "core/tasks/task_list.h"
#include "model/objects/dpoint.h"
#include "model/update/overlay_listeners.h"

namespace trellion {

struct DrawContext;
struct GObj;
struct Sketch;

inline constexpr std::int32_t kMarkIndicatorFrameMs = 50;

struct MarkIndicator : TaskRecord, OverlayListener {
    Sketch* sketch = nullptr;
    std::int32_t slot = -1;  // the group's last slot: the indicator's type
    std::int16_t frameCount = 10;
    std::int16_t ringCount = 5;
    std::int16_t frame = 0;
    Rect16 bounds = kEmptyRect16;
    std::array<GObj*, 3> objects{};
    std::int32_t objectCount = 0;
    // Two boxes (rings, by their corners) or two segments (strokes).
    std::array<DPoint, 2> shapeA{};
    std::array<DPoint, 2> shapeB{};
    // A three-point angle's ticks: radius in pixels, vertex and the two
    // directions swept between.
    std::int32_t radius = -1;
    DPoint vertex{};
    double startAngle = 0;
    double endAngle = 0;
    bool angleFlag = false;
};

// Slots 12, 14, 22 and 23 show 6 frames of up to 3 rings, others 10 and 5.
bool isShortMarkIndicator(int slot);
// The frame's bounds and shapes from the objects; empty bounds when one of
// them is undefined.
void markIndicatorGeometry(MarkIndicator& ind);
// The overlay callback that draws the current frame.
OverlayListener* drawMarkIndicator(OverlayListener* listener, const Rect16& rect,
                                   DrawContext* context);

// Shows the indicator of the group that ends at `slot` (slots up to 24),
// over its valid members; `extra` takes the first place for slots 12, 14, 22
// and 23.
void refreshMarkIndicator(int slot, GObj* extra);
// Starts the animation over the objects, replacing one under way.
void showMarkIndicator(GObj* const* objects, int count, int slot);

// How many rings frame f (from 1) shows: f while f <= rings, then F - f + 1.
int markIndicatorVisibleCount(int frameCount, int ringCount, int frame);

// The animation under way, or null.
const MarkIndicator* activeMarkIndicator();
// Runs the remaining frames at once (tests, shut-down).
void finishMarkIndicator();
// An object leaving memory ends an animation that shows it, without drawing
// another frame.
void forgetMarkIndicatorObject(const GObj* obj);
// Engine start-up and tests: no animation.
void resetMarkIndicator();

}  // namespace trellion
