#include "dialogs/controls/reference_highlight.h"

#include "draw/render/view_redraw.h"
#include "interact/picking/object_pick.h"

namespace trellion {

void highlightReferencedObject(const GObj* object, bool highlighted) {
    auto* target = const_cast<GObj*>(object);
    if (highlighted) {
        setHighlightedObject(target);
    } else if (target != nullptr && highlightedObject() == target) {
        // Only the reference's own highlight goes; another one stays.
        setHighlightedObject(nullptr);
    }
    requestViewRedraw(false);
}

}  // namespace trellion
