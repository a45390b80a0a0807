/*
 * Lets a caption edit start, follow and finish an angle marker drag through three hooks that pass
 * the tracker along as an opaque pointer.
 */
#include "interact/marker_tool/caption_marker_drag.h"

#include "core/memory/list_arena.h"
#include "interact/marker_tool/angle_marker_creation.h"
#include "interact/marker_tool/angle_marker_tracker.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"

namespace trellion {

namespace {

void* startMarkerDrag(GObj* object, Point16 press) {
    // Null refuses the drag. Without the highlight the tracker leaves the object's draw flags
    // alone.
    return newAngleMarkerTracker(false, object, press);
}

bool trackMarkerDrag(void* drag, Point16 point) {
    return trackAngleMarkerDrag(point, static_cast<AngleMarkerTracker*>(drag));
}

// What the marker needed joins the edit's undo step with it.
GObj* endMarkerDrag(void* drag, bool released) {
    auto* tracker = static_cast<AngleMarkerTracker*>(drag);
    if (!released) {
        freeAngleMarkerTracker(tracker);
        return nullptr;
    }
    ListRef candidates = 0;
    GObj* marker = nullptr;
    // Frees the tracker, so the drag pointer is dead after either branch.
    createAngleMarker(tracker, &candidates, &marker);
    int slots = 0;
    listCount(candidates, &slots);
    // The list holds pairs of an object and a number; six slots give i = 0, 2 and 4. Objects whose
    // number is 0 join the edit.
    for (int i = 0; i + 1 < slots; i += 2) {
        if (listItem(candidates, i + 1) == 0) {
            addTextEditCandidate(listPointer<GObj>(candidates, i));
        }
    }
    freeList(&candidates);
    return marker;
}

}  // namespace

void installCaptionMarkerDrag() {
    TextReferenceHooks& hooks = textReferenceHooks();
    hooks.startMarkerDrag = startMarkerDrag;
    hooks.trackMarkerDrag = trackMarkerDrag;
    hooks.endMarkerDrag = endMarkerDrag;
}

}  // namespace trellion
