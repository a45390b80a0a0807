#include "model/marks/mark_indicator.h"

#include <algorithm>
#include <cmath>

#include "model/current_sketch.h"
#include "model/geometry/rect16_ops.h"
#include "model/gobj.h"
#include "model/invalidate.h"
#include "model/marks/mark_slots.h"
#include "model/model_services.h"
#include "model/sketch.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

MarkIndicator gIndicator;

constexpr int kLeastAngleRadius = 25;
constexpr int kMostAngleRadius = 225;

bool isShortType(int slot) {
    return slot == kMarkAngleMeasure || slot == kMarkRatioMeasure || slot == kMarkFirstDistance ||
           slot == kMarkSecondDistance;
}

Rect16 grown(Rect16 r, int by) {
    if (rectIsEmpty(r)) {
        return r;
    }
    return Rect16{static_cast<std::int16_t>(r.left - by), static_cast<std::int16_t>(r.top - by),
                  static_cast<std::int16_t>(r.right + by),
                  static_cast<std::int16_t>(r.bottom + by)};
}

// A three-point angle's ticks run at a radius of 25 to 225 pixels: the last
// point's distance from the vertex when it lies in that range, else the first
// point's, clamped.
int angleRadius(const MarkIndicator& ind) {
    auto locate = transformSources().pointLocation;
    DPoint first;
    DPoint vertex;
    DPoint last;
    if (locate == nullptr || !locate(ind.objects[0], first) || !locate(ind.objects[1], vertex) ||
        !locate(ind.objects[2], last)) {
        return -1;
    }
    const auto whole = [&](DPoint p) {
        return static_cast<int>(std::lround(std::hypot(p.x - vertex.x, p.y - vertex.y)));
    };
    const int toLast = whole(last);
    if (toLast >= kLeastAngleRadius && toLast <= kMostAngleRadius) {
        return toLast;
    }
    return std::clamp(whole(first), kLeastAngleRadius, kMostAngleRadius);
}

// The area each frame covers, by the indicator's type. Types whose shapes
// come from a view or from kind data this model does not hold cover nothing.
void markIndicatorGeometry(MarkIndicator& ind) {
    ind.bounds = kEmptyRect16;
    Rect16 boxes = kEmptyRect16;
    for (int i = 0; i < ind.objectCount; ++i) {
        const GObj* obj = ind.objects[static_cast<std::size_t>(i)];
        if (!obj->defined) {
            return;
        }
        unionRect(boxes, obj->screenBox);
    }
    switch (ind.slot) {
        case kMarkCentre:
        case kMarkAngleMeasure:
        case kMarkRatioMeasure:
        case kMarkFirstDistance:
        case kMarkSecondDistance:
            ind.bounds = grown(boxes, 4 * ind.ringCount);
            break;
        case kMarkVectorEnd:
        case 17:
        case kMarkRatioThirdPoint:
            ind.bounds = grown(boxes, 4);
            break;
        case kMarkAngleLast:
            ind.radius = ind.objectCount == 3 ? angleRadius(ind) : -1;
            if (ind.radius > 0) {
                ind.bounds = grown(ind.objects[1]->screenBox, ind.radius - 4);
            }
            break;
        default:
            break;
    }
}

void redrawViews(Sketch* sketch) {
    if (auto redraw = modelServices().requestViewRedraw) {
        redraw(sketch, true);
    }
}

std::int32_t markIndicatorFrame(TaskRecord* task, std::int32_t runNow) {
    auto& ind = static_cast<MarkIndicator&>(*task);
    CurrentSketchScope scope(ind.sketch);
    ++ind.frame;
    markIndicatorGeometry(ind);
    sketchInvalidateRect(ind.bounds);
    redrawViews(ind.sketch);
    // Invalid again, so the next update erases this frame.
    sketchInvalidateRect(ind.bounds);
    if (ind.frame < ind.frameCount) {
        return 1;
    }
    redrawViews(ind.sketch);
    ind.sketch = nullptr;
    if (runNow == 0) {
        return 0;
    }
    unlinkTask(task);
    return 0;
}

}  // namespace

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
    ind.frameCount = isShortType(slot) ? 6 : 10;
    ind.ringCount = isShortType(slot) ? 3 : 5;
    ind.frame = 0;
    ind.objectCount = count < 3 ? count : 3;
    for (int i = 0; i < ind.objectCount; ++i) {
        ind.objects[static_cast<std::size_t>(i)] = objects[i];
    }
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
    if (extra != nullptr && isShortType(slot)) {
        objects[static_cast<std::size_t>(count++)] = extra;
    }
    int start = slot;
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

void resetMarkIndicator() {
    // Only a queued indicator is looked for: the list may hold records of
    // tasks whose owners are gone, which only a reset of the list forgets.
    if (gIndicator.active) {
        unlinkTask(&gIndicator);
    }
    gIndicator.sketch = nullptr;
}

}  // namespace trellion
