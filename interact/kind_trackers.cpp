/*
 * Looks up whether an object's kind supplies its own drag tracker and, if so, returns the record
 * made for the click with the event procedure and pointer shape from the table. A new kind needs a
 * row here and a clickTracker in its kind class.
 */
#include "interact/kind_trackers.h"

#include "compute/sampling/sampler_click.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_class.h"

namespace trellion {

namespace {

// A kind's tracker procedure and the pointer shape it shows.
struct KindTrackerRow {
    KindId kind;
    TrackerCallback procedure;
    int shape;
};

constexpr KindTrackerRow kKindTrackers[] = {
    {kind::Sampler, domainDragEvent, kStretchShape},
};

}  // namespace

bool kindOwnTracker(GObj* obj, Point16 point, int flags, TrackerCallback* callback, void** record,
                    int* shape) {
    if (obj == nullptr) {
        return false;
    }
    for (const KindTrackerRow& row : kKindTrackers) {
        const auto clickTracker = kindClass(row.kind).clickTracker;
        if (obj->kind != row.kind || clickTracker == nullptr) {
            continue;
        }
        void* made = nullptr;
        // The three outputs are written only once a record exists, so on false the caller's values
        // are unchanged.
        if (!clickTracker(obj, point, flags, &made) || made == nullptr) {
            return false;
        }
        *record = made;
        *callback = row.procedure;
        *shape = row.shape;
        return true;
    }
    return false;
}

}  // namespace trellion
