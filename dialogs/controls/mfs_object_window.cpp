/*
 * Turns the object in the owner's slot into a formatted tree and hands it to the base button,
 * which keeps it. The slot is read afresh on each refresh and nothing here watches it, so the
 * owner calls refresh after changing it.
 */
#include "dialogs/controls/mfs_object_window.h"

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"

namespace trellion {

MfsNode* labelEqualsTMfs(const GObj* obj) {
    MfsNode* label = objectNameMfs(obj);
    MfsNode* equals = nullptr;
    // The tests run in order, so a failure can leave either tree null or both built but unjoined;
    // both are then released here. After a successful join the common row is reached through the
    // label's parent.
    if (label == nullptr ||
        parseMfsMarkup(nullptr, &equals, std::u16string_view(u"<T' = t'>")) > kMfsParseTolerated ||
        equals == nullptr || joinIntoMfsRow(equals, label, false) == 0) {
        freeMfsTree(label);
        freeMfsTree(equals);
        return nullptr;
    }
    return normalizeMfsTree(label->parent, nullptr);
}

CMFSGObjWnd::CMFSGObjWnd(QWidget* control, GObj** slot, int mode, int frameStyle)
    : CMfsButton(frameStyle, control->parentWidget()),
      controlRect_(control->parentWidget() != nullptr ? control->geometry() : control->rect()),
      slot_(slot),
      mode_(mode) {
    setBackgroundColor(kObjectWindowColour);
    setFontAndSize(kObjectWindowFontId, kObjectWindowSize);
    replaceControl(control);
}

bool CMFSGObjWnd::refresh() {
    const GObj* obj = slot_ != nullptr ? *slot_ : nullptr;
    if (obj == nullptr) {
        return false;
    }
    if (mode_ == kObjectWindowDescription) {
        LiveRegion* references = nullptr;
        MfsNode* tree = buildDescriptionMfs(obj, &references, true, false);
        // A construction without a description text of its own is described
        // as its Information balloon describes it.
        if (tree == nullptr) tree = describeBalloonObject(obj, &references, true, false);
        setTextWithRefs(tree, references);
    } else if (mode_ == kObjectWindowLabelEqualsT) {
        setText(labelEqualsTMfs(obj));
    } else if (genusIsA(obj->genus, genus::UniMeasure)) {
        setText(valueObjectNameMfs(obj, nullptr));
    } else {
        setText(buildObjectNameMfs(obj, nullptr, kNoNounForm, false));
    }
    // True means that an object was there; the builders may still have returned no tree.
    return true;
}

// Empties the owner's field as well as the display; the object itself is not freed.
void CMFSGObjWnd::clearObject() {
    if (slot_ != nullptr) {
        *slot_ = nullptr;
    }
    setText(nullptr);
}

QSize CMFSGObjWnd::getPreferredSize() {
    // Width and height are compared separately: a text box of 60 by 20 over a control of 80 by 14
    // gives 80 by 20.
    return CMfsButton::getPreferredSize().expandedTo(controlRect_.size());
}

}  // namespace trellion
