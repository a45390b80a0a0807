/*
 * Collects into one list the object itself, the objects its description refers to and, for a
 * button, its parents, then hands the list over in a single nameObjectsTogether call.
 */
#include "dialogs/properties/sheet_names.h"

#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/entries/entry_targets.h"
#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_description.h"

namespace trellion {

void nameSheetObjectsTogether(GObj* obj) {
    if (obj == nullptr) {
        return;
    }
    std::vector<const GObj*> named{obj};
    const std::vector<const GObj*> described =
        objectsNamedByDescription(kDescriptionGroup, gobjDescriptionIndex(obj, true), obj);
    named.insert(named.end(), described.begin(), described.end());
    if (obj->kind == kind::Button) {
        const bool animates = buttonData(obj).buttonType == button_type::Animate;
        // A button's targets are its parents. An Animate button with two of them adds four
        // entries, each target followed by its path.
        for (GObj* target : listPointers<GObj>(obj->parents)) {
            named.push_back(target);
            if (animates) {
                named.push_back(animationTargetPath(target));
            }
        }
    }
    nameObjectsTogether(named);
}

}  // namespace trellion
