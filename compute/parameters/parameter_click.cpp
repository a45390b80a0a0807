/*
 * Answers a click on a parameter's value, either by making a value tracker or by only telling that
 * one would be made. It looks up the clicked caption node from the shared valueCaptionOrigin and
 * accepts the two value slots or a hit reported by hitParameterValue.
 */
#include "compute/parameters/parameter_click.h"

#include "compute/calculations/expression_object.h"
#include "compute/compute_services.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "compute/measurements/value_text_slots.h"
#include "core/memory/list_arena.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/tree/mfs_node.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kValueAlternativeSlot = kCaptionValueSlot + 1;

// Walks up the parent links, so a hit on a single digit deep in the value still counts. An empty
// slot never matches.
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
    // The value as text, or in its edit box.
    const MfsNode* hit = mfsNodeAtPoint(caption, valueCaptionOrigin(obj), point, true);
    // The three tests are alternatives, and the click is refused only when all of them fail.
    if (!withinSlot(hit, obj, kCaptionValueSlot) && !withinSlot(hit, obj, kValueAlternativeSlot) &&
        !hitParameterValue(obj, point, nullptr)) {
        return false;
    }
    // The question-only call leaves before newTracker runs, so no tracker is made that nobody
    // would own.
    if (tracker == nullptr) {
        return true;
    }
    *tracker = newTracker(obj);
    // The result of newTracker is stored even when it is null, and false is then returned.
    return *tracker != nullptr;
}

}  // namespace trellion
