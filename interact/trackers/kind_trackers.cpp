#include "interact/trackers/kind_trackers.h"

#include "actions/pictures/placement/picture_handle_drag.h"
#include "compute/sampling/edits/sampler_click.h"
#include "interact/trackers/caption_tracking.h"
#include "interact/trackers/value_tracker.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

// A curve's end handle: the kind's tracker record is made as the pointer
// comes to rest on it, and its procedure begins the drag at the press.
bool offerSamplerTracker(GObj* obj, Point16 point, int flags, TrackerCallback* callback,
                         void** record, int* shape) {
    const auto clickTracker = kindClass(kind::Sampler).clickTracker;
    void* made = nullptr;
    if (clickTracker == nullptr || !clickTracker(obj, point, flags, &made) || made == nullptr) {
        return false;
    }
    *record = made;
    *callback = domainDragEvent;
    *shape = kStretchShape;
    return true;
}

// A picture's corner handle: the drag record is made as the pointer comes
// to rest on the handle; the prompt doubles as the pointer shape.
bool offerPictureTracker(GObj* obj, Point16 point, int flags, TrackerCallback* callback,
                         void** record, int* shape) {
    void* made = nullptr;
    if (!pictureClickTracker(obj, point, flags, &made) || made == nullptr) {
        return false;
    }
    *record = made;
    *callback = followPictureHandle;
    *shape = kPictureHandleHoverPrompt;
    return true;
}

// A parameter's value: the tracker that opens it for typing or steps it.
bool offerValueTracker(GObj* obj, Point16 point, int flags, TrackerCallback* callback, void** record,
                       int* shape) {
    const auto clickTracker = kindClass(kind::Expression).clickTracker;
    void* made = nullptr;
    if (clickTracker == nullptr || !clickTracker(obj, point, flags, &made) || made == nullptr) {
        return false;
    }
    *record = made;
    *callback = valueTrackerEvent;
    *shape = kValueTrackerShape;
    return true;
}

struct KindTrackerRow {
    KindId kind;
    TrackerFactory offer;
};

constexpr KindTrackerRow kKindTrackers[] = {
    {kind::Sampler, offerSamplerTracker},
    {kind::Text, offerCaptionTracker},
    {kind::Picture, offerPictureTracker},
    {kind::Expression, offerValueTracker},
};

}  // namespace

bool kindOwnTracker(GObj* obj, Point16 point, int flags, TrackerCallback* callback, void** record,
                    int* shape) {
    if (obj == nullptr) {
        return false;
    }
    for (const KindTrackerRow& row : kKindTrackers) {
        if (obj->kind == row.kind) {
            return row.offer(obj, point, flags, callback, record, shape);
        }
    }
    return false;
}

}  // namespace trellion
