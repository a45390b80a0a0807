#include "mathtext/labels/label_reading.h"

#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"

namespace trellion {

std::u16string_view objectLabelText(const GObj* obj) {
    return labelText(obj->label);
}

// Naming an object may derive its label and cache the label's tree: the
// label is the label code's, whatever the caller holds.
void refreshLabelToLevel(const GObj* obj, int minimumLevel) {
    getObjectLabel(const_cast<GObj*>(obj), minimumLevel);
}

MfsNode* objectLabelMfs(const GObj* obj, int minimumLevel) {
    refreshLabelToLevel(obj, minimumLevel);
    GObj* labelled = const_cast<GObj*>(obj);
    if (labelled->label.tree == nullptr) {
        buildLabelMfs(labelled);
    }
    return labelled->label.tree != nullptr ? copyMfsTree(labelled->label.tree) : nullptr;
}

}  // namespace trellion
