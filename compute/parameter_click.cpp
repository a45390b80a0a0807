/*
 * Decides whether a click landed on a parameter's value and, if so, makes the tracker that will
 * step it. The click is turned into a node of the caption tree, and that node must lie inside one
 * of the two value slots.
 */
#include "compute/parameter_click.h"

#include "compute/compute_services.h"
#include "compute/expression_object.h"
#include "compute/measure_caption.h"
#include "compute/measurement.h"
#include "core/list_arena.h"
#include "mathtext/live_regions.h"
#include "mathtext/mfs_node.h"
#include "mathtext/object_names.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// The value may sit in either of two neighbouring display slots, so both are tried.
constexpr int kValueAlternativeSlot = kCaptionValueSlot + 1;

// Climbs from the node that was hit towards the root until it meets the slot's node. A null hit or
// an empty slot gives false.
bool withinSlot(const MfsNode* node, const GObj* obj, int slot) {
    const MfsNode* part = listPointer<MfsNode>(measureData(obj).displaySlots, slot);
    for (; part != nullptr && node != nullptr; node = node->parent) {
        if (node == part) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool parameterClickTracker(GObj* obj, Point16 point, int trackingMode, void** tracker) {
    if (trackingMode == kNoValueTrackingMode || !isValueObject(obj) || !isParameterKind(obj)) {
        return false;
    }
    MfsNode* caption = measureData(obj).caption;
    auto* newTracker = computeServices().newValueTracker;
    if (caption == nullptr || newTracker == nullptr) {
        return false;
    }
    // Where the text object draws the tree: inside its margins, on the baseline.
    const TextMargins margins = captionMargins(obj);
    // The origin is on the baseline, so the root's ascent is added to the top: 50 with a margin of
    // 3 and an ascent of 10 gives 63.
    const Point16 origin{clampToInt16(obj->screenBox.left + margins.horizontal),
                         clampToInt16(obj->screenBox.top + margins.vertical + caption->ascent)};
    const MfsNode* hit = mfsNodeAtPoint(caption, origin, point, true);
    if (!withinSlot(hit, obj, kCaptionValueSlot) && !withinSlot(hit, obj, kValueAlternativeSlot)) {
        return false;
    }
    void* made = newTracker(obj);
    // A service that makes no tracker counts as a click not taken, and `*tracker` keeps its old
    // content.
    if (made == nullptr) {
        return false;
    }
    *tracker = made;
    return true;
}

}  // namespace trellion
