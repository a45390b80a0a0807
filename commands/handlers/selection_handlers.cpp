// Select All and Select Parents / Children.
#include <vector>

#include "commands/handlers/command_handler_list.h"
#include "commands/state_programs/selection_predicates.h"
#include "core/memory/list_arena.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {
// The low seven bits of the argument hold the genus to select; higher bits are ignored.
constexpr std::int32_t kGenusBits = 0x7F;

// Objects already selected are refused, so neither command selects one twice.
bool selectableNow(const GObj* obj) {
    return obj->hidden == kShown && obj->defined != 0 && !isSelectedGObj(*obj);
}
}  // namespace

// While text is being edited the command goes to the editor and leaves the objects alone.
// Otherwise a missing sketch or an invalid genus returns 1.
std::int32_t selectAllCommand(std::int32_t argument) {
    if (isTextEditActive()) {
        textEditSpecialKey(kMfsKeySelectAll, 0);
        return 0;
    }
    const std::int32_t of = argument & kGenusBits;
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || !isGenusId(of)) {
        return 1;
    }
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        // An axis also counts as a line by genus, so a request for lines has to leave axes out
        // explicitly.
        if (selectableNow(obj) && obj->selectable != 0 && genusIsA(obj->genus, of) &&
            !(of == genus::Line && genusIsA(obj->genus, genus::Axis))) {
            selectGObj(obj);
        }
    }
    return 0;
}

std::int32_t selectRelativesCommand(std::int32_t argument) {
    const bool children = (argument & 1) != 0;
    // The selection is copied before deselectAll empties it; the loop below walks the copy.
    const std::vector<GObj*> chain = selectedObjects();
    deselectAll();
    for (GObj* obj : chain) {
        bool any = false;
        for (GObj* relative : listPointers<GObj>(children ? obj->children : obj->parents)) {
            if (selectableNow(relative)) {
                selectGObj(relative);
                any = true;
            }
        }
        // An object whose relatives added nothing, such as one without parents, stays selected
        // itself. It may already have been selected as a relative of an earlier object, hence the
        // second test.
        if (!any && !isSelectedGObj(*obj)) {
            selectGObj(obj);
        }
    }
    return 0;
}

}  // namespace trellion
