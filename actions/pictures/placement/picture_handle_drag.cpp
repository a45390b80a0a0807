/*
 * Turns pointer messages on a picture's corner handle into a new placement, scale or display size.
 * The click tracker allocates a drag record and marks its corner in the picture's handleMask;
 * followPictureHandle drives the record through hover, press and move, and releaseDrag clears the
 * mark and frees it. The press has to come first, because it captures the undo state, the grab
 * offset, the tool and the dependents that later moves use. The record is also a timed task, which
 * lets the aspect blend go on while the pointer rests. Undo and redo share one handler that swaps
 * the stored state with the live one.
 */
#include "actions/pictures/placement/picture_handle_drag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_kind.h"
#include "actions/pictures/picture_undo_record.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "core/hooks/hook_tables.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/tasks/task_list.h"
#include "model/constraints/constraint.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/order/picture_hooks.h"
#include "model/order/undo_dispatch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Tested on each axis separately, so the hover area is a square, and a distance of exactly 5 still
// counts.
constexpr int kHoverReach = 5;
constexpr int kBlendFlag = 0x20;
constexpr int kSnapFlag = 0x01;
constexpr int kRotateTool = 1;
constexpr int kDilateTool = 2;
constexpr double kSnapStep = std::numbers::pi / 12;
// A task that waits until the blend re-arms it.
constexpr std::int32_t kIdleTaskMs = 60000;
constexpr std::int32_t kResizeUndoAction = 18;

// The members start null and each use here checks for that: without hooks the tool is 0 and no
// moves are repeated.
PictureDragHooks gHooks;

// What a resize undo puts back: the placement of a free picture, the scale
// and angle of a centred one, or the display size of the others.
struct PictureStateUndo {
    // swapPicturePlacementUndo copies this struct as raw bytes, so it has to stay trivially
    // copyable.
    GObj* picture = nullptr;
    // Six slots fit the largest case, a free picture's placement; a centred picture fills three
    // and the others two, with zeros after them.
    double values[6] = {};
};

// The meaning of the slots depends on the picture's constraint. applyState branches on it in the
// same way, so a state can only be read back under the constraint it was taken with.
PictureStateUndo stateOf(GObj* picture) {
    PictureStateUndo state;
    state.picture = picture;
    const PictureKindData& data = pictureData(picture);
    if (picture->constraint == constraint::Free) {
        std::memcpy(state.values, data.placement.m, sizeof state.values);
    } else if (picture->constraint == constraint::PictureCenteredOnOnePoint) {
        const PictureScale scale = pictureScaleOf(picture);
        state.values[0] = scale.sx;
        state.values[1] = scale.sy;
        state.values[2] = scale.radians;
    } else {
        state.values[0] = data.displayWidth;
        state.values[1] = data.displayHeight;
    }
    return state;
}

void applyState(const PictureStateUndo& state) {
    GObj* picture = state.picture;
    PictureKindData& data = pictureData(picture);
    // Called while the old bounds still stand, so that the area being left is redrawn; the undo
    // handler invalidates again once the new state is in.
    invalidateGObj(picture);
    if (picture->constraint == constraint::Free) {
        std::memcpy(data.placement.m, state.values, sizeof state.values);
        updatePictureGeometry(picture);
    } else if (picture->constraint == constraint::PictureCenteredOnOnePoint) {
        setPictureScale(picture, PictureScale{state.values[0], state.values[1], state.values[2]});
    } else {
        data.displayWidth = static_cast<std::int16_t>(state.values[0]);
        data.displayHeight = static_cast<std::int16_t>(state.values[1]);
        picture->defined = data.displayWidth != 0 && data.displayHeight != 0 ? 1 : 0;
    }
}

struct PictureHandleDrag : TaskRecord {
    // The task runs from the idle pass, where no sketch need be current.
    Sketch* sketch = nullptr;
    GObj* picture = nullptr;
    // 0 to 3, in the order (0, 0), (w, 0), (w, h), (0, h) of the image, so corner + 2 modulo 4 is
    // the opposite one.
    int corner = 0;
    int tool = 0;
    bool begun = false;
    // Set by the first move that changes something, which keeps a drag to one undo step.
    bool recorded = false;
    // Steps taken so far, from 0 to kAspectBlendSteps; it rises while the flag is held and falls
    // after its release.
    int blend = 0;
    // Owned by the record and released with freeWithReserve, both on a rebuild and at the end.
    GObj** dependents = nullptr;
    // The sketch's structureCounter when the dependents were listed; a different value now means
    // the list is stale.
    std::int32_t structure = 0;
    PictureStateUndo saved;
    // Hung pictures: the press's offset from the corner.
    DPoint grab;
};

DPoint sub(DPoint a, DPoint b) {
    return DPoint{a.x - b.x, a.y - b.y};
}
double length2(DPoint a) {
    return a.x * a.x + a.y * a.y;
}

// Changes nothing itself: it asks the pointer layer to deliver the last move again, and handling
// that move advances the blend by one step.
std::int32_t repeatBlendMove(TaskRecord* task, std::int32_t) {
    auto& drag = static_cast<PictureHandleDrag&>(*task);
    if (gHooks.repeatMove != nullptr && drag.sketch != nullptr) {
        CurrentSketchScope scope(drag.sketch);
        gHooks.repeatMove();
    }
    return 1;
}

void releaseDrag(void** slot) {
    auto* drag = static_cast<PictureHandleDrag*>(*slot);
    if (drag == nullptr) {
        return;
    }
    // The task list must let go of the record before the delete below, or it would be left with a
    // dangling pointer.
    unlinkTask(drag);
    freeWithReserve(drag->dependents);
    if (drag->picture != nullptr) {
        // Clears this corner's bit alone, which lets cornerUnder accept the handle again.
        pictureData(drag->picture).handleMask &= ~(1u << drag->corner);
        invalidateGObj(drag->picture);
    }
    delete drag;
    *slot = nullptr;
}

void refreshDependents(PictureHandleDrag& drag) {
    const Sketch* sketch = currentSketch();
    const std::int32_t structure = sketch != nullptr ? sketch->structureCounter : 0;
    if (drag.dependents == nullptr || structure != drag.structure) {
        freeWithReserve(drag.dependents);
        drag.dependents = dependentsArray(drag.picture);
        drag.structure = structure;
    }
}

// The blend fraction q of this move, re-arming the step timer as the
// counter changes.
double stepBlend(PictureHandleDrag& drag, int flags) {
    // Minus 1 tells the callers to leave the aspect alone. It differs from 0, which is the last
    // step of a blend running down.
    if (drag.tool != 0 || ((flags & kBlendFlag) == 0 && drag.blend == 0)) {
        return -1;
    }
    const bool rose = (flags & kBlendFlag) != 0;
    // While held the counter goes 1, 2, 3 and stays, so q is 1/3, 2/3, 1. After release it goes 2,
    // 1, 0. It cannot fall below 0, since a zero counter without the flag has returned already.
    drag.blend = rose ? std::min(drag.blend + 1, kAspectBlendSteps) : drag.blend - 1;
    // A held flag re-arms even at full strength, so moves keep coming; once the counter has fallen
    // to 0 the timer is left alone.
    if (rose || drag.blend > 0) {
        setTaskTiming(&drag, kAspectBlendStepMs, kIdleTaskMs);
    }
    return double(drag.blend) / kAspectBlendSteps;
}

bool edgesLongEnough(const PicturePlacement& placement, const PictureKindData& data, int corner) {
    const double w = data.imageWidth;
    const double h = data.imageHeight;
    const DPoint pixels[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const DPoint at = applyPlacement(placement, pixels[corner]);
    const DPoint next = applyPlacement(placement, pixels[(corner + 1) % 4]);
    // Adding 3 steps back by one without going negative: corner 0 gives 3.
    const DPoint before = applyPlacement(placement, pixels[(corner + 3) % 4]);
    // Squared lengths are compared, so no root is needed: the bound is 144, and an edge of exactly
    // 12 passes.
    const double least = double(kLeastPictureEdge) * kLeastPictureEdge;
    return length2(sub(next, at)) >= least && length2(sub(before, at)) >= least;
}

// Translate and dilate: scale about the fixed point in image pixels. The
// factors actually used go to *factors.
bool scaledPlacement(PictureHandleDrag& drag, DPoint pointer, double q,
                     PicturePlacement* out, DPoint* factors) {
    GObj* picture = drag.picture;
    const PictureKindData& data = pictureData(picture);
    const PicturePlacement* inverse = currentPictureInverse(picture);
    if (inverse == nullptr) {
        return false;
    }
    const DPoint opposite = data.corners[(drag.corner + 2) % 4];
    const DPoint corner = data.corners[drag.corner];
    // A centred picture must keep its middle on its point, so the fixed point is halfway between
    // the two corners.
    const DPoint fixed = picture->constraint == constraint::PictureCenteredOnOnePoint
                             ? DPoint{(opposite.x + corner.x) / 2, (opposite.y + corner.y) / 2}
                             : opposite;
    // Mapped back to image pixels the picture's edges are axis-aligned, so the two factors can be
    // read off separately even when the picture is turned.
    const DPoint f = applyPlacement(*inverse, fixed);
    const DPoint c = applyPlacement(*inverse, corner);
    const DPoint p = applyPlacement(*inverse, pointer);
    // Equal coordinates would make a division by zero below.
    if (c.x == f.x || c.y == f.y) {
        return false;
    }
    // With f at (0, 0), c at (100, 50) and p at (150, 50) the factors are 1.5 and 1. A pointer
    // past the fixed point gives a negative factor, which mirrors the picture.
    double sx = (p.x - f.x) / (c.x - f.x);
    double sy = (p.y - f.y) / (c.y - f.y);
    if (drag.tool == kDilateTool) {
        sx = sy = (sx + sy) / 2;
    }
    PicturePlacement next = scalePlacementAbout(data.placement, f, sx, sy);
    // stepBlend returns minus 1 for any tool but translate, so the averaged dilate factors are
    // never blended.
    if (q >= 0 && data.imageHeight != 0) {
        const double r = double(data.imageWidth) / data.imageHeight;
        const double w = data.imageWidth;
        const double h = data.imageHeight;
        const DPoint c0 = applyPlacement(next, {0, 0});
        const double top = std::sqrt(length2(sub(applyPlacement(next, {w, 0}), c0)));
        const double side = std::sqrt(length2(sub(applyPlacement(next, {0, h}), c0)));
        if (top > 0) {
            // k is the width that the height calls for, over the present width. With r = 2, top
            // 100 and side 80 it is 1.6 and sx grows to match; with side 25 it is 0.5 and sy
            // doubles. The edge that is too short always grows.
            const double k = side * r / top;
            const DPoint aspect = k > 1 ? DPoint{sx * k, sy} : DPoint{sx, sy / k};
            sx = (1 - q) * sx + q * aspect.x;
            sy = (1 - q) * sy + q * aspect.y;
            // Starts again from the stored placement, as scaling the first result would apply the
            // factors twice.
            next = scalePlacementAbout(data.placement, f, sx, sy);
        }
    }
    *out = next;
    *factors = DPoint{sx, sy};
    return true;
}

bool rotatedPlacement(PictureHandleDrag& drag, DPoint pointer, int flags, PicturePlacement* out,
                      double* turned) {
    const PictureKindData& data = pictureData(drag.picture);
    const DPoint opposite = data.corners[(drag.corner + 2) % 4];
    const DPoint corner = data.corners[drag.corner];
    const DPoint fixed = drag.picture->constraint == constraint::PictureCenteredOnOnePoint
                             ? DPoint{(opposite.x + corner.x) / 2, (opposite.y + corner.y) / 2}
                             : opposite;
    const DPoint from = sub(corner, fixed);
    const DPoint to = sub(pointer, fixed);
    // With the corner this close to the fixed point the arm has no usable direction.
    if (length2(from) < 0.02 * 0.02) {
        return false;
    }
    // The cross and dot products give the signed turn whatever the pointer's distance: from (1, 0)
    // to (0, 1) it is atan2(1, 0), a quarter turn.
    double angle = std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y);
    if ((flags & kSnapFlag) != 0) {
        const DPoint topEdge = sub(data.corners[1], data.corners[0]);
        const double g = std::atan2(topEdge.y, topEdge.x);
        // The resulting direction of the top edge is rounded, not the turn. An edge at 10° turned
        // by 12° would lie at 22°, which rounds to 15°, so the turn becomes 5°.
        angle = std::round((g + angle) / kSnapStep) * kSnapStep - g;
    }
    *out = rotatePlacementAbout(data.placement, fixed, angle);
    *turned = angle;
    return true;
}

bool moveFreeOrCentred(PictureHandleDrag& drag, DPoint pointer, int flags) {
    GObj* picture = drag.picture;
    PictureKindData& data = pictureData(picture);
    // Taken before the checks below, so the blend moves on even when this move is refused.
    const double q = stepBlend(drag, flags);
    PicturePlacement next;
    DPoint factors{1, 1};
    double turned = 0;
    const bool made = drag.tool == kRotateTool
                          ? rotatedPlacement(drag, pointer, flags, &next, &turned)
                          : scaledPlacement(drag, pointer, q, &next, &factors);
    // An identical placement counts as no change, so it causes neither a recompute nor an undo
    // record.
    if (!made || next == data.placement || !edgesLongEnough(next, data, drag.corner)) {
        return false;
    }
    const PicturePlacement old = data.placement;
    invalidateGObj(picture);
    data.placement = next;
    if (!updatePictureGeometry(picture)) {
        // The failed update has left the picture undefined, so the geometry is run again after the
        // old placement is back.
        data.placement = old;
        updatePictureGeometry(picture);
        return false;
    }
    // The undo state of a centred picture is its scale and angle, so these must follow each
    // accepted move. Turning leaves the factors at 1, and scaling leaves the turn at 0.
    if (picture->constraint == constraint::PictureCenteredOnOnePoint) {
        PictureScale scale = pictureScaleOf(picture);
        scale.sx *= factors.x;
        scale.sy *= factors.y;
        scale.radians += turned;
        setPictureScale(picture, scale);
    }
    return true;
}

bool moveHung(PictureHandleDrag& drag, DPoint pointer, int flags) {
    GObj* picture = drag.picture;
    PictureKindData& data = pictureData(picture);
    const GObj* point = listPointer<GObj>(picture->parents, 0);
    if (point == nullptr || data.imageHeight == 0) {
        return false;
    }
    const DPoint at{data.corners[0].x, data.corners[0].y};
    // Taking off the grab offset keeps the size from jumping at the press. With the left edge at
    // 100, width 80 and a press at 183 the grab is 3, and a move to 193 gives width 90.
    double dw = pointer.x - drag.grab.x - at.x;
    double dh = pointer.y - drag.grab.y - at.y;
    const double q = stepBlend(drag, flags);
    if (q >= 0) {
        const double r = double(data.imageWidth) / data.imageHeight;
        // The side asking for more is kept and the other grows. With r = 2, 100 by 80 becomes 160
        // by 80, and 100 by 30 becomes 100 by 50.
        const DPoint aspect = dh * r > dw ? DPoint{dh * r, dh} : DPoint{dw, dw / r};
        dw = (1 - q) * dw + q * aspect.x;
        dh = (1 - q) * dh + q * aspect.y;
    }
    // Rounds half up and clamps before the narrowing cast, so a pointer left of or above the
    // picture gives the least size, not a negative one.
    const auto size = [](double v) {
        return static_cast<std::int16_t>(
            std::clamp(std::floor(v + 0.5), double(kLeastPictureEdge), double(kPictureSizeLimit)));
    };
    const std::int16_t w = size(dw);
    const std::int16_t h = size(dh);
    if (w == data.displayWidth && h == data.displayHeight) {
        return false;
    }
    invalidateGObj(picture);
    data.displayWidth = w;
    data.displayHeight = h;
    return true;
}

bool beginDrag(PictureHandleDrag& drag, Point16 point) {
    GObj* picture = drag.picture;
    drag.sketch = currentSketch();
    // Read once per press, so changing the arrow tool during a drag has no effect on it.
    drag.tool = gHooks.arrowTransform != nullptr ? gHooks.arrowTransform() : 0;
    drag.saved = stateOf(picture);
    const PictureKindData& data = pictureData(picture);
    drag.grab = DPoint{point.x - data.corners[0].x - data.displayWidth,
                       point.y - data.corners[0].y - data.displayHeight};
    refreshDependents(drag);
    if (drag.dependents == nullptr) {
        return false;
    }
    // Added after the last failure return. The idle interval keeps it quiet until stepBlend
    // shortens the wait.
    addTimedTask(&drag, repeatBlendMove, kIdleTaskMs, kIdleTaskMs);
    drag.begun = true;
    return true;
}

void moveDrag(PictureHandleDrag& drag, Point16 point, int flags) {
    const DPoint pointer{double(point.x), double(point.y)};
    const bool changed = drag.picture->constraint == constraint::PictureHungOnOnePoint
                             ? moveHung(drag, pointer, flags)
                             : moveFreeOrCentred(drag, pointer, flags);
    if (!changed) {
        return;
    }
    refreshDependents(drag);
    recomputeChain(nullptr, drag.dependents, false);
    if (!drag.recorded) {
        drag.recorded = true;
        // Pushes the state from the press, not the present one, and a drag that changes nothing
        // adds no undo step.
        pushPictureUndo(undo_type::PicturePlacement, kResizeUndoAction, drag.saved, false);
    }
}

// Minus 1 covers a miss as well as a handle already marked, so one corner never gets two drag
// records.
int cornerUnder(GObj* picture, Point16 point) {
    const int corner = hitPictureHandle(point, picture);
    return corner >= 0 && (pictureData(picture).handleMask & (1u << corner)) == 0 ? corner : -1;
}

}  // namespace

void setPictureDragHooks(const PictureDragHooks& hooks) {
    gHooks = hooks;
}

const PictureDragHooks& pictureDragHooks() {
    return gHooks;
}
TRELLION_HOOK_TABLE(PictureDragHooks, pictureDragHooks())

bool pictureClickTracker(GObj* picture, Point16 point, int, void** tracker) {
    const int corner = cornerUnder(picture, point);
    if (corner < 0) {
        return false;
    }
    // Without a tracker this is a plain hit test that marks nothing.
    if (tracker == nullptr) {
        return true;
    }
    auto* drag = new (std::nothrow) PictureHandleDrag;
    if (drag == nullptr) {
        return false;
    }
    drag->picture = picture;
    drag->corner = corner;
    pictureData(picture).handleMask |= 1u << corner;
    invalidateGObj(picture);
    *tracker = drag;
    return true;
}

// Leaving the switch by break ends the drag: hovering out of reach, a press that fails and the end
// messages all free the record and null the caller's slot.
int followPictureHandle(Point16 point, int flags, int message, void** record, int* shape) {
    auto* drag = static_cast<PictureHandleDrag*>(*record);
    if (drag == nullptr) {
        return 0;
    }
    switch (message) {
        case 0: {
            const Point16 c = pictureCornerPoint(drag->picture, drag->corner);
            if (std::abs(c.x - point.x) > kHoverReach || std::abs(c.y - point.y) > kHoverReach) {
                break;
            }
            *shape = kPictureHandleHoverPrompt;
            return 1;
        }
        case 1:
        case 5:
            if (!beginDrag(*drag, point)) {
                break;
            }
            *shape = kPictureHandleDragPrompt;
            return 1;
        case 2:
        case 6:
            // A move before any press is ignored, yet the record stays alive.
            if (drag->begun) {
                moveDrag(*drag, point, flags);
            }
            return 1;
        default:
            break;
    }
    releaseDrag(record);
    return 0;
}

int swapPicturePlacementUndo(std::byte* payload, std::size_t length) {
    PictureStateUndo stored;
    if (length < sizeof stored) {
        return 0;
    }
    std::memcpy(&stored, payload, sizeof stored);
    // Read before applyState overwrites it; written back to the payload, it is what the next call
    // restores.
    const PictureStateUndo live = stateOf(stored.picture);
    applyState(stored);
    std::memcpy(payload, &live, sizeof live);
    GObj* picture = stored.picture;
    recomputeDependents(picture);
    invalidateGObj(picture);
    if (!isSelectedGObj(*picture)) {
        selectGObj(picture);
    }
    return 0;
}

}  // namespace trellion
