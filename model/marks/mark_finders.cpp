#include "model/marks/mark_finders.h"

#include <cmath>
#include <limits>

#include "model/current_sketch.h"
#include "model/genus.h"
#include "model/gobj.h"
#include "model/marks/mark_slots.h"
#include "model/sketch.h"
#include "model/transform/transform_sources.h"

namespace trellion {

namespace {

// Without a view the middle of the window is taken as (100, 100).
constexpr DPoint kWindowMiddle{100, 100};

bool searchable(const GObj* obj, bool shownOnly) {
    return obj->defined && (obj->hidden == kShown || (!shownOnly && obj->hidden == kHiddenByUser));
}

GObj* markedPoint(int slot, bool shownOnly) {
    GObj* obj = markSlotObject(slot);
    if (obj == nullptr || !searchable(obj, shownOnly) || !genusIsA(obj->genus, genus::Point)) {
        return nullptr;
    }
    return obj;
}

// The object of the sketch with the smallest distance, ties to the first.
template <typename Distance>
GObj* nearestBy(bool shownOnly, Distance distance) {
    GObj* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
        if (!searchable(obj, shownOnly)) {
            continue;
        }
        const double d = distance(obj);
        if (d < bestDistance) {
            bestDistance = d;
            best = obj;
        }
    }
    return best;
}

double pointDistance(const GObj* obj) {
    auto locate = transformSources().pointLocation;
    DPoint at;
    if (!genusIsA(obj->genus, genus::Point) || locate == nullptr || !locate(obj, at)) {
        return std::numeric_limits<double>::infinity();
    }
    return std::hypot(at.x - kWindowMiddle.x, at.y - kWindowMiddle.y);
}

double straightDistance(const GObj* obj) {
    auto ends = transformSources().straightPoints;
    DPoint p;
    DPoint q;
    if ((obj->kind != kind::Straight && obj->kind != kind::Axis) || ends == nullptr ||
        !ends(obj, p, q)) {
        return std::numeric_limits<double>::infinity();
    }
    const double cx = kWindowMiddle.x;
    const double cy = kWindowMiddle.y;
    if (q.x == p.x) {
        return std::fabs(p.x - cx);
    }
    const double m = (q.y - p.y) / (q.x - p.x);
    return std::fabs(m * (cx - p.x) + (p.y - cy)) / std::sqrt(m * m + 1);
}

}  // namespace

GObj* findOrMakeCentrePoint(int kind) {
    if (GObj* centre = markSlotObject(kMarkCentre); centre != nullptr && centre->defined) {
        return centre;
    }
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    GObj* found = nullptr;
    for (int pass = 0; pass < 2 && found == nullptr; ++pass) {
        const bool shownOnly = pass == 0;
        if (kind == 1) {
            found = markedPoint(kMarkAngleVertex, shownOnly);
        }
        if (found == nullptr) {
            found = markedPoint(kMarkRatioThirdPoint, shownOnly);
        }
        if (found == nullptr && kind == 2) {
            found = markedPoint(kMarkAngleVertex, shownOnly);
        }
        if (found == nullptr) {
            found = nearestBy(shownOnly, pointDistance);
        }
    }
    if (found != nullptr) {
        setMark(kMarkCentre, found, true);
    }
    return found;
}

GObj* findOrMarkMirror() {
    if (GObj* mirror = markSlotObject(kMarkMirror); mirror != nullptr && mirror->defined) {
        return mirror;
    }
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    GObj* found = nullptr;
    for (int pass = 0; pass < 2 && found == nullptr; ++pass) {
        found = nearestBy(pass == 0, straightDistance);
    }
    if (found != nullptr && genusIsA(found->genus, genus::Straight)) {
        setMark(kMarkMirror, found, true);
    }
    return found;
}

}  // namespace trellion
