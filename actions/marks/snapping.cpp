/*
 * Finds how far a dragged object should shift to sit neatly beside another. collectSnapCandidates
 * gathers the possible neighbours, and snapDraggedObject picks the one that overlaps most, places
 * the object flush against it, lines up the other axis and drops a shift that is too long.
 * Candidates must carry no drag mark, so marks have to be set before collecting if objects that
 * move along are to be left out.
 */
#include "actions/marks/snapping.h"

#include <algorithm>
#include <cmath>

#include "core/rect16.h"
#include "mathtext/captions/caption_creation.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kSnapReach = 4;

bool snappable(const GObj* obj) {
    return kindClass(obj->kind).placementRow != kNotPlaced && obj->defined != 0 &&
           obj->hidden == kShown;
}

struct Box {
    int left, top, right, bottom;
};

Box boxOf(const GObj* obj) {
    const Rect16& r = obj->screenBox;
    return {r.left, r.top, r.right, r.bottom};
}

// The longer side of the overlap, or -1 when the boxes do not meet.
int overlap(const Box& a, const Box& b) {
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Boxes that only share an edge still meet: a common edge 20 long gives 20, and touching
    // corners give 0.
    return w < 0 || h < 0 ? -1 : std::max(w, h);
}

bool isText(const GObj* obj) {
    return genusIsA(obj->genus, genus::Text);
}

}  // namespace

std::vector<GObj*> collectSnapCandidates(const GObj* dragged) {
    std::vector<GObj*> candidates;
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || dragged == nullptr || !snappable(dragged)) {
        return candidates;
    }
    // Going backwards matters for ties, since the first of equally good candidates is kept later
    // on.
    for (GObj* obj = sketch->lastObject; obj != nullptr && obj != kUnlinked; obj = obj->previous) {
        if (obj != dragged && obj->motionState == 0 && obj->hidden == kShown &&
            kindClass(obj->kind).placementRow != kNotPlaced) {
            candidates.push_back(obj);
        }
    }
    return candidates;
}

bool snapDraggedObject(const GObj* obj, std::span<GObj* const> candidates, double* dx, double* dy) {
    *dx = 0;
    *dy = 0;
    if (!snappable(obj)) {
        return false;
    }
    const Box d = boxOf(obj);
    const Box search{d.left - kSnapReach, d.top - kSnapReach, d.right + kSnapReach,
                     d.bottom + kSnapReach};
    const GObj* neighbour = nullptr;
    int best = -1;
    for (const GObj* candidate : candidates) {
        // Checked again because collecting does not ask whether a candidate is defined.
        if (candidate == obj || !snappable(candidate)) {
            continue;
        }
        const int o = overlap(search, boxOf(candidate));
        if (o > best) {
            best = o;
            neighbour = candidate;
        }
    }
    if (neighbour == nullptr) {
        return false;
    }
    const Box n = boxOf(neighbour);
    // The tolerance is at most half the neighbour's size: a neighbour 6 high gives 3, one 40 high
    // gives 4.
    const int tv = std::min((n.bottom - n.top) / 2, kSnapReach);
    const int th = std::min((n.right - n.left) / 2, kSnapReach);
    int offsetX = 0;
    int offsetY = 0;
    bool vertical = false;
    // The object counts as below even when it reaches slightly into the neighbour. With n.bottom
    // 100 and tv 4, a top of 97 passes and gets an offset of 4, which puts it at 101, one pixel
    // clear.
    if (d.top + tv >= n.bottom + 1) {
        offsetY = n.bottom - d.top + 1;
        vertical = true;
    } else if (d.bottom - tv <= n.top - 1) {
        offsetY = n.top - d.bottom - 1;
        vertical = true;
    }
    bool horizontal = false;
    if (d.right - th <= n.left - 1) {
        offsetX = n.left - d.right - 1;
        horizontal = true;
    } else if (d.left + th >= n.right + 1) {
        offsetX = n.right - d.left + 1;
        horizontal = true;
    }
    // Side by side wins over stacked: the vertical offset found above is replaced by the smaller
    // shift that lines up tops or bottoms, tops on a tie. For two texts the baselines win if they
    // are nearer still.
    if (horizontal) {
        const int tops = n.top - d.top;
        const int bottoms = n.bottom - d.bottom;
        offsetY = std::abs(bottoms) < std::abs(tops) ? bottoms : tops;
        if (isText(obj) && isText(neighbour)) {
            int own = 0;
            int other = 0;
            textBaselines(obj, neighbour, &own, &other);
            if (std::abs(other - own) < std::abs(offsetY)) {
                offsetY = other - own;
            }
        }
    } else if (vertical) {
        // A stacked object lines up its left edges if they are close enough, else its right edges,
        // else it keeps its horizontal place.
        if (std::abs(n.left - d.left) <= th) {
            offsetX = n.left - d.left;
        } else if (std::abs(n.right - d.right) <= th) {
            offsetX = n.right - d.right;
        }
    }
    // Each axis is dropped separately: a flush shift of 2 across survives when the tops are 30
    // apart.
    if (std::abs(offsetX) > kSnapReach) {
        offsetX = 0;
    }
    if (std::abs(offsetY) > kSnapReach) {
        offsetY = 0;
    }
    *dx = offsetX;
    *dy = offsetY;
    return offsetX != 0 || offsetY != 0;
}

}  // namespace trellion
