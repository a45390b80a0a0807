// The tab order: objects chained by nearness, each next one the nearest of
// those left to the last one taken. Tab moves between parameter edit boxes
// along it.
#pragma once

namespace trellion {

struct GObj;

struct TabOrderOps {
    bool (*filter)(GObj* obj, void* argument);
    // The distance of the first element, from no object.
    int (*distanceFromNothing)(GObj* obj, void* argument);
    int (*distance)(GObj* from, GObj* to, void* argument);
    // On equal distances: whether the candidate wins over the best so far.
    bool (*tieBreak)(GObj* candidate, GObj* best, void* argument);
};

enum TabOrderMode : int {
    kTabOrderFirst = 0,  // the first element
    kTabOrderNext = 1,   // the element after the given one (the first after the last)
    kTabOrderChain = 2,  // every element linked through chainLink; the first returned
};

// Null when no object passes the filter.
GObj* chainNearestObjects(const TabOrderOps& ops, void* argument, int mode, GObj* object);

// Parameters with an edit box whose value box meets the visible sketch.
const TabOrderOps& parameterTabOps();

}  // namespace trellion
