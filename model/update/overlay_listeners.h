// Overlays drawn after the objects of a screen pass, and the moving
// highlight frame that glides from one rectangle to another.
#pragma once

#include "core/rect16.h"
#include "core/tasks/task_list.h"

namespace trellion {

struct DrawContext;
struct Sketch;
struct OverlayListener;

// Returns the listener the pass goes on from (normally the listener itself).
using OverlayCallback = OverlayListener* (*)(OverlayListener* listener, const Rect16& rect,
                                             DrawContext* context);

struct OverlayListener {
    OverlayCallback callback = nullptr;
    OverlayListener* next = nullptr;
    Sketch* sketch = nullptr;  // null: drawn in every sketch
};

// Fills the listener for the current sketch and makes it the newest.
void addOverlayListener(OverlayListener* listener, OverlayCallback callback);
void removeOverlayListener(OverlayListener* listener);
// Calls the listeners of the current sketch (and of none), oldest first.
void runOverlayListeners(const Rect16& rect, DrawContext* context);
// Whether any listener draws in `sketch`'s passes.
bool overlaysListedFor(const Sketch* sketch);
// Whichever of the two is newer, or null when neither is listed.
OverlayListener* newerOverlayListener(OverlayListener* a, OverlayListener* b);
// Engine shut-down and tests: the list is forgotten.
void resetOverlayListeners();

// A frame moving from `start` to `end` in steps of `increment` of the way,
// one step every 50 ms.
struct MovingHighlight : TaskRecord, OverlayListener {
    Rect16 start;
    Rect16 end;
    float t = 0.0f;
    float increment = 0.0f;
};

// Null when memory runs out.
MovingHighlight* startMovingHighlight(const Rect16& start, const Rect16& end, float increment);
OverlayListener* drawMovingHighlight(OverlayListener* listener, const Rect16& rect,
                                     DrawContext* context);
// One step; with finish (or past the end) the frame is removed and freed and
// 0 returned.
std::int32_t stepMovingHighlight(TaskRecord* task, std::int32_t finish);

}  // namespace trellion
