/*
 * Moves the selection to a nearby object, searching one class of objects at a time. With nothing
 * selected, the classes are tried in table order and the first with a candidate supplies the
 * object; otherwise the search starts from the first selected object and keeps to its class. The
 * walk itself is left to chainNearestObjects, which gets the filter, distance and tie-break
 * callbacks from here and a pointer to the class index as their argument.
 */
#include "interact/keyboard/tab_to_next.h"

#include <cmath>

#include "interact/interact_state.h"
#include "interact/toolbox/current_tool.h"
#include "mathtext/editor/tab_order.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// A class takes up to two genera, with 0 for an unused slot. The reading flag switches the class
// from centre distance to reading distance and turns on the tie-break.
struct TabClass {
    GenusId genera[2];
    bool reading;
};

// In order: an object belongs to the first class that takes its genus.
constexpr TabClass kTabClasses[] = {
    {{genus::Point, 0}, false},
    {{genus::Text, genus::Action}, true},
    {{genus::Straight, 0}, false},
    {{genus::Curved, 0}, false},
    {{genus::ImportedPicture, genus::CustomTransformedPictureImage}, true},
    {{genus::Polygon, 0}, false},
    {{genus::gObject, 0}, false},
};
constexpr int kTabClassCount = static_cast<int>(std::size(kTabClasses));

int classIndex(void* argument) {
    return *static_cast<int*>(argument);
}

// Selected objects are refused, which is why tabToNextObject must deselect its starting object
// before it searches. The cheap box test against the window runs before the kind's own meetsRect,
// and a kind without that procedure passes on its box alone.
bool isCandidate(GObj* obj, void* argument) {
    const Sketch* sketch = currentSketch();
    if (!obj->defined || obj->hidden != kShown || isSelectedGObj(*obj) || tabClassOf(obj) != classIndex(argument)) {
        return false;
    }
    auto margin = interactServices().extraPickMargin;
    const int grow = margin != nullptr ? static_cast<int>(std::lround(margin())) : 0;
    if (!rectsIntersect(grownRect(obj->screenBox, grow), sketch->window)) {
        return false;
    }
    const KindClass& kc = kindClass(obj->kind);
    return kc.meetsRect == nullptr || kc.meetsRect(sketch->window, obj);
}

// Centres are compared at half resolution: each coordinate difference is
// halved with integer division before it is squared.
int centreDistanceOf(int ax, int ay, const Rect16& b) {
    // ax and ay are sums of opposite edges, that is, twice the centre. For edges 10 and 20 against
    // 40 and 61, dx is (30 - 101) / 2 = -35, which adds 1225.
    const int dx = (ax - (b.left + b.right)) / 2;
    const int dy = (ay - (b.top + b.bottom)) / 2;
    return dx * dx + dy * dy;
}

int distanceFromNothing(GObj* obj, void* argument) {
    const Rect16& visible = currentSketch()->window;
    const Rect16& box = obj->screenBox;
    if (kTabClasses[classIndex(argument)].reading) {
        // Reading classes start at the top left of the window: with the window at (0, 0), a box at
        // (30, 40) scores 70.
        return box.left + box.top - (visible.left + visible.top);
    }
    return centreDistanceOf(visible.left + visible.right, visible.top + visible.bottom, box);
}

int distance(GObj* from, GObj* to, void* argument) {
    const Rect16& a = from->screenBox;
    if (kTabClasses[classIndex(argument)].reading) {
        return readingDistance(a, to->screenBox);
    }
    return centreDistanceOf(a.left + a.right, a.top + a.bottom, to->screenBox);
}

bool tieBreak(GObj* candidate, GObj* best, void* argument) {
    return kTabClasses[classIndex(argument)].reading && readsBefore(candidate->screenBox, best->screenBox);
}

constexpr TabOrderOps kTabOps{
    .filter = isCandidate,
    .distanceFromNothing = distanceFromNothing,
    .distance = distance,
    .tieBreak = tieBreak,
};

void endToolModes() {
    if (auto end = interactServices().endActiveMode) {
        end(active_mode::ToolAction);
        end(active_mode::MarkerStroke);
    }
}

}  // namespace

int tabClassOf(const GObj* obj) {
    for (int c = 0; c < kTabClassCount; ++c) {
        for (GenusId g : kTabClasses[c].genera) {
            if (g != 0 && genusIsA(obj->genus, g)) {
                return c;
            }
        }
    }
    return -1;
}

int tabToNextObject(bool extend) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return 0;
    }
    endToolModes();
    GObj* head = sketch->firstSelected;
    if (head == nullptr || head == kUnlinked) {
        for (int c = 0; c < kTabClassCount; ++c) {
            if (GObj* first = chainNearestObjects(kTabOps, &c, kTabOrderFirst, nullptr)) {
                selectGObj(first);
                return 1;
            }
        }
        return 0;
    }
    int c = tabClassOf(head);
    if (c < 0) {
        return 0;
    }
    // The starting object has to pass the filter itself, and the filter refuses selected objects.
    deselectGObj(head);
    GObj* next = isCandidate(head, &c) ? chainNearestObjects(kTabOps, &c, kTabOrderNext, head) : nullptr;
    if (next == nullptr || next == head) {
        // No other object was found, so the starting object gets its selection back and the key
        // counts as not handled.
        selectGObj(head);
        return 0;
    }
    if (extend) {
        selectGObj(head);
    } else {
        deselectAll();
    }
    selectGObj(next);
    return 1;
}

}  // namespace trellion
