/*
 * Finds the objects between a locus's driver and its traced object by marking twice: the start's
 * descendants get one stamp, then the traced object's ancestors among them get a newer one.
 * Objects with the newer stamp are linked through chainLink, and makeLocusParents follows these
 * links straight away to write the parent list. The stamp counter belongs to the sketch and the
 * links to the objects, so a later search can overwrite an earlier chain.
 */
#include "compute/sampling/creation/locus_paths.h"

#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/objects/queries/gobj_walks.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool isLocusConstruction(std::int32_t c) {
    return c == constraint::GeomLocus || c == constraint::CustomTransformedPoint ||
           c == constraint::CustomTransformedPath;
}

// A locus with this start as its driver and this traced object: a walk from
// the start does not go through it (the new locus would trace itself).
bool sameLocus(GObj* obj, GObj* start, GObj* traced) {
    if (!isLocusConstruction(obj->constraint)) {
        return false;
    }
    // Matches the order makeLocusParents writes: the traced object at 0, then the start at 1, or
    // at 2 when the driver's path stands before it.
    int index = 0;
    bool hasStart = false;
    GObj* first = nullptr;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if (index == 0) {
            first = parent;
        } else if (index <= 2 && parent == start) {
            hasStart = true;
        }
        ++index;
    }
    return first == traced && hasStart;
}

struct DescendantStamp {
    std::int32_t stamp;
    GObj* start;
    GObj* traced;
};
int stampDescendant(GObj* obj, void* data) {
    auto& d = *static_cast<DescendantStamp*>(data);
    if (obj->visitStamp == d.stamp || sameLocus(obj, d.start, d.traced)) {
        return 0;
    }
    obj->visitStamp = d.stamp;
    return 1;
}

struct AncestorStamp {
    std::int32_t from;
    std::int32_t stamp;
};
int stampAncestor(GObj* obj, void* data) {
    auto& a = *static_cast<AncestorStamp*>(data);
    // Only objects already stamped as descendants pass, which leaves the intersection of the two
    // walks.
    if (obj->visitStamp != a.from) {
        return 0;
    }
    obj->visitStamp = a.stamp;
    return 1;
}

}  // namespace

bool findDependencyPath(GObj* driverPath, GObj* start, GObj* traced, bool geomLocus) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || start == nullptr || traced == nullptr) {
        return false;
    }
    // Raising the counter makes every earlier stamp stale, so no marks have to be cleared first.
    DescendantStamp descendants{++sketch->visitStamp, start, traced};
    walkDescendants(stampDescendant, &descendants, true, start);
    if (traced->visitStamp != descendants.stamp) {
        return false;
    }
    if (geomLocus && driverPath != nullptr && driverPath->visitStamp == descendants.stamp) {
        return false;
    }
    AncestorStamp ancestors{descendants.stamp, ++sketch->visitStamp};
    walkAncestors(stampAncestor, &ancestors, true, traced);
    GObj* last = nullptr;
    bool reached = false;
    // The scan needs the traced object to stand after the start in the list. With P, A, B, T in
    // list order, where A and B depend on P but T only on A, B keeps the older stamp and the chain
    // is P, A, T.
    for (GObj* obj = start; obj != nullptr && !reached; obj = obj->next) {
        if (obj->visitStamp != ancestors.stamp) {
            continue;
        }
        if (last != nullptr) {
            last->chainLink = obj;
        }
        last = obj;
        reached = obj == traced;
    }
    if (last != nullptr) {
        last->chainLink = nullptr;
    }
    return reached;
}

ListRef makeLocusParents(GObj* start, GObj* traced, GObj* driverPath, int* failure,
                         ConstraintId construction) {
    const bool geomLocus = construction == constraint::GeomLocus;
    if (!findDependencyPath(driverPath, start, traced, geomLocus)) {
        *failure = 0;
        return 0;
    }
    ListRef list = 0;
    bool ok = listAppendPointer(&list, traced) != 0;
    if (ok && start->kind == kind::Point && driverPath != nullptr) {
        ok = listAppendPointer(&list, driverPath) != 0;
    }
    // For start point P on path C and traced T reached through A, the list becomes T, C, P, A, T.
    for (GObj* obj = start; ok && obj != nullptr; obj = obj->chainLink) {
        ok = listAppendPointer(&list, obj) != 0;
    }
    if (!ok) {
        freeList(&list);
        *failure = 1;
        return 0;
    }
    return list;
}

}  // namespace trellion
