// The short animation that shows what was just marked: rings pulsing around a
// marked centre, distance or measurement. It runs as a timed task of the
// engine task list, one frame every 50 ms, so the event loop keeps running;
// each frame invalidates its bounds before and after the views redraw.
#pragma once

#include <array>
#include <cstdint>

#include "core/rect16.h"
#include "core/task_list.h"

namespace trellion {

struct GObj;
struct Sketch;

inline constexpr std::int32_t kMarkIndicatorFrameMs = 50;

struct MarkIndicator : TaskRecord {
    Sketch* sketch = nullptr;
    std::int32_t slot = -1;  // the group's last slot: the indicator's type
    std::int16_t frameCount = 10;
    std::int16_t ringCount = 5;
    std::int16_t frame = 0;
    Rect16 bounds = kEmptyRect16;
    std::array<GObj*, 3> objects{};
    std::int32_t objectCount = 0;
    std::int32_t radius = -1;  // a three-point angle's, in pixels
};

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
// Engine start-up and tests: no animation.
void resetMarkIndicator();

}  // namespace trellion
