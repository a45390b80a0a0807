/*
 * Keeps a singly linked list of overlay listeners, newest at the head, and calls those that belong
 * to the current sketch oldest first, so that a later overlay is painted over an earlier one. The
 * links run through the listeners themselves, so a listed listener has to stay alive until it is
 * removed. A moving highlight is one block that is both a listener, which draws the frame for the
 * present `t`, and a timed task, which advances `t` and invalidates. Its last step takes it off
 * both lists before freeing it.
 */
#include "model/update/overlay_listeners.h"

#include <new>

#include "core/memory/memory_reserve.h"
#include "model/sketch/current_sketch.h"
#include "model/update/draw_port_interface.h"
#include "model/geometry/rect16_ops.h"
#include "model/update/overlay_invalidation.h"

namespace trellion {

namespace {
// Drawing and invalidation must grow by the same amount, or the rim of the frame would not be
// repainted.
constexpr int kHighlightGrowth = 5;
constexpr std::int32_t kHighlightStepMs = 50;
constexpr int kFilledFrame = 0;

OverlayListener* gNewest = nullptr;

// Links lead only from newer to older, so this searches from the head. Null both for the newest
// listener and for one that is not listed.
OverlayListener* newerThan(OverlayListener* listener) {
    for (OverlayListener* at = gNewest; at; at = at->next) {
        if (at->next == listener) {
            return at;
        }
    }
    return nullptr;
}

// The cast truncates toward zero: from 10 to 21 at t = 0.5 is 15.5, giving 15.
std::int16_t between(std::int16_t from, std::int16_t to, float t) {
    return static_cast<std::int16_t>((1.0f - t) * from + t * to);
}
}  // namespace

// The listener must not be listed already: adding the newest one again would link it to itself,
// and the walks would not end.
void addOverlayListener(OverlayListener* listener, OverlayCallback callback) {
    listener->callback = callback;
    listener->sketch = currentSketch();
    listener->next = gNewest;
    gNewest = listener;
}

void removeOverlayListener(OverlayListener* listener) {
    if (gNewest == listener) {
        gNewest = listener->next;
    } else if (OverlayListener* newer = newerThan(listener)) {
        newer->next = listener->next;
    }
    listener->next = nullptr;
}

void runOverlayListeners(const Rect16& rect, DrawContext* context) {
    Sketch* sketch = currentSketch();
    OverlayListener* at = gNewest;
    while (at && at->next) {
        at = at->next;
    }
    while (at) {
        OverlayListener* from = at;
        if (!at->sketch || at->sketch == sketch) {
            from = at->callback(at, rect, context);
        }
        // The next listener is looked up after the callback, so a callback that unlists its own
        // listener can return another listed one to go on from. Null, or a listener no longer
        // listed, ends the pass.
        at = from ? newerThan(from) : nullptr;
    }
}

bool overlaysListedFor(const Sketch* sketch) {
    for (OverlayListener* at = gNewest; at; at = at->next) {
        if (!at->sketch || at->sketch == sketch) {
            return true;
        }
    }
    return false;
}

OverlayListener* newerOverlayListener(OverlayListener* a, OverlayListener* b) {
    for (OverlayListener* at = gNewest; at; at = at->next) {
        if (at == a || at == b) {
            return at;
        }
    }
    return nullptr;
}

void resetOverlayListeners() {
    gNewest = nullptr;
}

MovingHighlight* startMovingHighlight(const Rect16& start, const Rect16& end, float increment) {
    void* block = allocWithReserve(sizeof(MovingHighlight), 0);
    if (!block) {
        return nullptr;
    }
    auto* highlight = new (block) MovingHighlight{};
    highlight->start = start;
    highlight->end = end;
    highlight->increment = increment;
    addOverlayListener(static_cast<OverlayListener*>(highlight), drawMovingHighlight);
    addTimedTask(static_cast<TaskRecord*>(highlight), stepMovingHighlight, kHighlightStepMs,
                 kHighlightStepMs);
    return highlight;
}

OverlayListener* drawMovingHighlight(OverlayListener* listener, const Rect16& rect,
                                     DrawContext* context) {
    const MovingHighlight* highlight = static_cast<const MovingHighlight*>(listener);
    const float t = highlight->t;
    DrawPortServices* port = drawPortServices();
    // `t` is 0 until the first step, so nothing shows before it; at exactly 1 the frame is still
    // drawn, on `end`.
    if (t <= 0.0f || t > 1.0f || !port) {
        return listener;
    }
    const Rect16& a = highlight->start;
    const Rect16& b = highlight->end;
    const Rect16 frame =
        grownRect(Rect16{between(a.left, b.left, t), between(a.top, b.top, t),
                         between(a.right, b.right, t), between(a.bottom, b.bottom, t)},
                  kHighlightGrowth);
    if (rectsIntersect(frame, rect)) {
        port->drawRoundedHighlightFrame(kFilledFrame, frame, context->port);
    }
    return listener;
}

std::int32_t stepMovingHighlight(TaskRecord* task, std::int32_t finish) {
    auto* highlight = static_cast<MovingHighlight*>(task);
    // With an increment of 0.25 the frame is drawn at 0.25, 0.5, 0.75 and 1, and the fifth step,
    // reaching 1.25, removes it.
    highlight->t += highlight->increment;
    // The frame is drawn grown, so that is what must be redrawn; it is drawn
    // over the objects, which stay as they were.
    invalidateOverlayRect(grownRect(highlight->start, kHighlightGrowth));
    invalidateOverlayRect(grownRect(highlight->end, kHighlightGrowth));
    if (finish || highlight->t > 1.0f) {
        // Both lists point into the block, so it leaves them before it is freed. The destructor is
        // called by hand because the object was built with placement new.
        removeOverlayListener(static_cast<OverlayListener*>(highlight));
        unlinkTask(static_cast<TaskRecord*>(highlight));
        highlight->~MovingHighlight();
        freeWithReserve(highlight);
        return 0;
    }
    setTaskTiming(task, kHighlightStepMs, kHighlightStepMs);
    return 1;
}

}  // namespace trellion
