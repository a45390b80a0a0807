/*
 * Runs the animation that confirms a new mark, using one global record that is both a timed task
 * and an overlay listener. refreshMarkIndicator gathers a group's valid members and hands them to
 * showMarkIndicator, which fills the record and registers it in both roles. markIndicatorFrame
 * then advances the frame counter, has the geometry recomputed and asks for a redraw, during which
 * drawMarkIndicator paints. As there is one record, an animation under way has to end before the
 * next one starts.
 */
#include "model/marks/mark_indicator.h"

#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/update/overlay_listeners.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

MarkIndicator gIndicator;

void redrawViews(Sketch* sketch) {
    if (auto redraw = modelServices().requestViewRedraw) {
        redraw(sketch, true);
    }
}

// One frame per run; the run after the last frame erases it and ends.
std::int32_t markIndicatorFrame(TaskRecord* task, std::int32_t runNow) {
    auto& ind = static_cast<MarkIndicator&>(*task);
    CurrentSketchScope scope(ind.sketch);
    if (ind.frame < ind.frameCount) {
        ++ind.frame;
        markIndicatorGeometry(ind);
        sketchInvalidateRect(ind.bounds);
        redrawViews(ind.sketch);
        // Invalid again, so the next update erases this frame.
        sketchInvalidateRect(ind.bounds);
        return 1;
    }
    // The listener goes before this redraw, so the area the last frame left invalid is painted
    // without the indicator; with a frameCount of 6 this is the seventh run.
    removeOverlayListener(&ind);
    redrawViews(ind.sketch);
    ind.sketch = nullptr;
    if (runNow == 0) {
        return 0;
    }
    unlinkTask(task);
    return 0;
}

}  // namespace

// Six frames with three rings show 1, 2, 3, 3, 2 and 1 of them.
int markIndicatorVisibleCount(int frameCount, int ringCount, int frame) {
    return frame <= ringCount ? frame : frameCount - frame + 1;
}

void showMarkIndicator(GObj* const* objects, int count, int slot) {
    if (gIndicator.active) {
        finishMarkIndicator();
    }
    MarkIndicator& ind = gIndicator;
    ind.sketch = currentSketch();
    ind.slot = slot;
    ind.frameCount = isShortMarkIndicator(slot) ? 6 : 10;
    ind.ringCount = isShortMarkIndicator(slot) ? 3 : 5;
    // Frame 0 draws nothing, since the ring count is 0 and the strokes would run from 1 to -1; the
    // first task run makes it 1.
    ind.frame = 0;
    ind.objectCount = count < 3 ? count : 3;
    for (int i = 0; i < ind.objectCount; ++i) {
        ind.objects[static_cast<std::size_t>(i)] = objects[i];
    }
    addOverlayListener(&ind, drawMarkIndicator);
    addTimedTask(&ind, markIndicatorFrame, 0, kMarkIndicatorFrameMs);
}

void refreshMarkIndicator(int slot, GObj* extra) {
    Sketch* sketch = currentSketch();
    // The group of two rays or segments has no indicator.
    if (sketch == nullptr || slot < 0 || slot > kMarkCoordSys || !isMarkGroupEnd(slot) ||
        slot == 11) {
        return;
    }
    std::array<GObj*, 4> objects{};
    int count = 0;
    if (extra != nullptr && isShortMarkIndicator(slot)) {
        objects[static_cast<std::size_t>(count++)] = extra;
    }
    int start = slot;
    // Slot 8 walks back to 5, whose row is a header and is skipped below, so the objects are the
    // three points in slots 6, 7 and 8.
    while (start > 0 && (markSlotRule(start).flags & kMarkGroupStart) == 0) {
        --start;
    }
    for (int s = start; s <= slot && count < 3; ++s) {
        const MarkSlot& entry = sketch->markSlots[static_cast<std::size_t>(s)];
        if ((markSlotRule(s).flags & kMarkMember) != 0 && entry.state == kMarkValid) {
            objects[static_cast<std::size_t>(count++)] = entry.object;
        }
    }
    if (count > 0) {
        showMarkIndicator(objects.data(), count, slot);
    }
}

const MarkIndicator* activeMarkIndicator() {
    return gIndicator.active ? &gIndicator : nullptr;
}

void finishMarkIndicator() {
    if (gIndicator.active) {
        runTaskNow(&gIndicator);
    }
    gIndicator.sketch = nullptr;
}

void forgetMarkIndicatorObject(const GObj* obj) {
    if (!gIndicator.active) {
        return;
    }
    for (int i = 0; i < gIndicator.objectCount; ++i) {
        if (gIndicator.objects[static_cast<std::size_t>(i)] == obj) {
            // Finishing instead would run the geometry again, which reads the defined flag of the
            // objects.
            resetMarkIndicator();
            return;
        }
    }
}

void resetMarkIndicator() {
    // Only a queued indicator is looked for: the list may hold records of
    // tasks whose owners are gone, which only a reset of the list forgets.
    if (gIndicator.active) {
        unlinkTask(&gIndicator);
        removeOverlayListener(&gIndicator);
    }
    gIndicator.sketch = nullptr;
}

}  // namespace trellion
