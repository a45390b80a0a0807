// Setting and reading an object's label text.
#include "core/result_codes.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_census.h"
#include "mathtext/labels/label_holders.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

std::u16string_view getObjectLabel(GObj* obj, int minimumLevel) {
    // A label already at or above the asked level is returned as it stands, without being
    // regenerated.
    if (obj->label.originLevel < minimumLevel) {
        refreshObjectLabel(obj, minimumLevel, {}, true, false);
    }
    return labelText(obj->label);
}

int setObjectLabel(std::u16string_view text, GObj* obj, bool notify) {
    ObjectLabel& label = obj->label;
    // Equal text leaves the tree, the box and the dependent labels as they are. setUserLabel
    // writes the origin level before calling here, so retyping the same text still marks the label
    // as typed.
    if (labelText(label) == text) {
        forgetUnheldName();
        return kResultSuccess;
    }
    const bool shown = label.showLabel != 0;
    // The old rectangle has to be invalidated while the old tree and box still describe it; both
    // are dropped just below.
    if (shown) {
        invalidateLabelRect(obj);
    }
    freeMfsTree(label.tree);
    label.tree = nullptr;
    obj->labelBox.width = kStaleLabelWidth;
    // The note and the change count are taken before the store, because the two calls after it are
    // handed that earlier state.
    const LabelStoreNote note = noteLabelStoring(obj);
    const std::uint64_t before = labelTextChanges();
    const int result = storeLabelText(&label, text, false);
    noteLabelStored(obj, note);
    noteNameStored(obj, text, before);
    const int category = kindClass(obj->kind).textCategory;
    if (category != kTextTexts && category != kTextNone) {
        refreshTextGObj(obj, shown || obj->kind == kind::Button);
    }
    // Placing comes first, so this second invalidation covers the label's new position.
    if (shown) {
        updateLabelPosition(obj);
        invalidateLabelRect(obj);
    }
    if (notify) {
        refreshDependentLabels(obj);
    }
    return result;
}

int setUserLabel(GObj* obj, std::u16string_view text, bool invalidate) {
    if (invalidate && obj->label.showLabel) {
        invalidateLabelRect(obj);
    }
    obj->label.originLevel = label_origin::Typed;
    return setObjectLabel(text.substr(0, kTypedLabelLimit), obj, true);
}

}  // namespace trellion
