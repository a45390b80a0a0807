// The tab order: objects chained by nearness, each next one the nearest of
// those left to the last one taken. Tab moves between parameter edit boxes
// along it.
#pragma once

#include "core/rect16.h"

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

// Reading distance from box a to box b: from a's right edge when it lies
// left of b (else its left edge) and its bottom when it lies above b (else
// its top), the larger of the two differences to b's top-left corner.
int readingDistance(const Rect16& a, const Rect16& b);
// Reading order: a comes before b when it lies further left, or as far left
// and not lower.
bool readsBefore(const Rect16& a, const Rect16& b);

// Null when no object passes the filter.
GObj* chainNearestObjects(const TabOrderOps& ops, void* argument, int mode, GObj* object);

// Parameters with an edit box whose value box meets the visible sketch.
const TabOrderOps& parameterTabOps();

}  // namespace trellion
