/*
 * Picks a coordinate system by scoring those in the current sketch's object list, then, if asked,
 * shows and marks the winner. A marked system normally makes the search unnecessary; when a search
 * is forced, it is left out of the scoring and serves only as a fallback before a new system is
 * made. Two further functions read and set the mark of a given sketch.
 */
#include "model/coordinates/choose_coord_sys.h"

#include "model/coordinates/coord_sys_creation.h"
#include "model/coordinates/grid_visibility.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/marks/mark_indicator.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Being shown outweighs both axes: a shown system that matches no wish scores 4, a hidden one
// matching both scores 2. The best score is 4 + 1 + 1.
constexpr int kShownScore = 4;
constexpr int kBestScore = 6;

int axisScore(GObj* axis, int wish) {
    return axis != nullptr && axis->kind == kind::Axis && wish >= 0 &&
                   axisData(axis).trigonometric == wish
               ? 1
               : 0;
}

int scoreOf(GObj* system, CoordSysWish wish) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    getCoordinateAxes(system, &first, &second);
    return axisScore(first, wish.xTrig) + axisScore(second, wish.yTrig) +
           (isCoordinateSystemShown(system) ? kShownScore : 0);
}

GObj* bestOther(CoordSysWish wish, const GObj* marked, const GObj* leaving) {
    GObj* best = nullptr;
    // Starts below 0 so that a hidden system matching nothing can still win.
    int bestScore = -1;
    for (GObj* obj = currentSketch()->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind != kind::CoordSys || !obj->defined || obj == marked || obj == leaving) {
            continue;
        }
        const int score = scoreOf(obj, wish);
        // Strictly greater, so the earliest in the list wins a tie.
        if (score > bestScore) {
            best = obj;
            bestScore = score;
            if (score == kBestScore) {
                break;
            }
        }
    }
    return best;
}

}  // namespace

GObj* chooseCoordSys(CoordSysWish wish, bool mark, bool* made, bool search,
                     const GObj* leaving) {
    if (made != nullptr) {
        *made = false;
    }
    if (currentSketch() == nullptr) {
        return nullptr;
    }
    GObj* marked = definedMarkedCoordSys();
    if (marked != nullptr && !search) {
        return marked;
    }
    GObj* found = bestOther(wish, marked, leaving);
    if (!mark) {
        return found;
    }
    if (found == nullptr) {
        // The forced search found no other system, so the marked one stays in use.
        if (marked != nullptr) {
            return marked;
        }
        found = newFittedCoordinateSystem(0, nullptr, true, false, nullptr);
        if (found != nullptr && made != nullptr) {
            *made = true;
        }
        return found;
    }
    if (!isCoordinateSystemShown(found)) {
        setGridShown(found, true);
        if (made != nullptr) {
            *made = true;
        }
    }
    setMark(kMarkCoordSys, found, true);
    return found;
}

GObj* markedCoordSysOf(const Sketch& sketch) {
    const MarkSlot& slot = sketch.markSlots[kMarkCoordSys];
    return slot.state == kMarkValid ? slot.object : nullptr;
}

bool markCoordSysOf(Sketch* sketch, GObj* system) {
    if (sketch == nullptr || system == nullptr || system->kind != kind::CoordSys) {
        return false;
    }
    // setMark takes no sketch, so the scope makes this one current for the call.
    CurrentSketchScope scope(sketch);
    return setMark(kMarkCoordSys, system, false);
}

}  // namespace trellion
