#include "model/marks/mark_command.h"

#include <vector>

#include "model/sketch/current_sketch.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/marks/mark_slots.h"
#include "model/update/selection.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The selection in the order the marks take it, the latest first: a group's
// first slot holds the object selected last (a vector's head, an angle's
// last point), as a click while a transform dialog is open puts it there,
// and the transforms read the group back from its last slot.
std::vector<GObj*> selectionLatestFirst() {
    std::vector<GObj*> objects;
    for (GObj* obj = currentSketch()->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        objects.push_back(obj);
    }
    return objects;
}

}  // namespace

void markCommand(int slot) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || slot < 0 || slot > kMarkCoordSys) {
        return;
    }
    const std::vector<GObj*> selected = selectionLatestFirst();
    TransformOptions& options = sketch->transformOptions;
    if (slot == kMarkCoordSys) {
        deselectAll();
        if (!selected.empty() && genusIsA(selected.front()->genus, genus::CoordSys)) {
            setMark(kMarkCoordSys, selected.front(), true);
        }
        return;
    }
    std::size_t next = 0;
    if (slot == kMarkSecondDistance) {
        // As for every slot, an object that cannot take it (a point selected
        // with the distance) is passed over.
        while (next < selected.size() && !setMark(kMarkSecondDistance, selected[next], true)) {
            ++next;
        }
        if (next == selected.size()) {
            return;
        }
        GObj* first = selected[next++];
        OptionRecord& by = options[transform_record::TranslateBy];
        if (by.integer == kTranslateMarkedVector) {
            by.integer = kTranslatePolar;
        }
        if (by.integer == kTranslatePolar && genusIsA(first->genus, genus::DistanceMeasure)) {
            setMark(kMarkFirstDistance, first, false);
            options[transform_record::FirstDistanceMarked].integer = 1;
        }
        slot = kMarkFirstDistance;
    }
    for (; next < selected.size(); ++next) {
        GObj* obj = selected[next];
        if (!setMark(slot, obj, true)) {
            continue;
        }
        if (isMarkGroupEnd(slot)) {
            deselectGObj(obj);
            if (slot == kMarkFirstDistance) {
                options[transform_record::TranslateBy].integer = kTranslateRectangular;
            }
            return;
        }
        ++slot;
    }
}

}  // namespace trellion
