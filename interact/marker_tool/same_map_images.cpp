/*
 * Makes the image of a point under the transformation that produced another object.
 * imageOfPointUnderSameMap copies that object's recipe, its parents, constraint and construction
 * data, with the point in place of the pre-image. preImageOf and imagesUnderSameMap answer the
 * related questions about existing objects.
 */
#include "interact/marker_tool/same_map_images.h"

#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "model/creation/create_gobj.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/queries/gobj_relations.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/transform_compute.h"
#include "model/update/propagation.h"

namespace trellion {

GObj* preImageOf(const GObj* obj) {
    // Among an image's parents the first is the pre-image; the rest are the transformation's
    // parameters.
    return obj != nullptr && imageTransformRow(obj) != nullptr ? listPointer<GObj>(obj->parents, 0)
                                                               : nullptr;
}

bool imagesUnderSameMap(const GObj* a, const GObj* b) {
    return a != nullptr && b != nullptr && sameConstruction(a, b);
}

GObj* imageOfPointUnderSameMap(GObj* point, const GObj* image, std::int16_t* status) {
    if (point == nullptr || preImageOf(image) == nullptr) {
        return nullptr;
    }
    int count = 0;
    listCount(image->parents, &count);
    ListRef parents = 0;
    ListRef data = 0;
    bool built = listAppendPointer(&parents, point) != 0;
    // Starts at 1 to leave out the old pre-image: parents (A, m, n) become (point, m, n).
    for (int i = 1; built && i < count; ++i) {
        built = listAppendPointer(&parents, listPointer<GObj>(image->parents, i)) != 0;
    }
    if (built && image->constructionData != 0) {
        built = listCopy(image->constructionData, &data) != 0;
    }
    if (!built) {
        // Either list may be partly built when a step fails, so both are released; status is left
        // untouched on this path.
        freeList(&parents);
        freeList(&data);
        return nullptr;
    }
    *status = kCreatedNew;
    GObj* made =
        newGObjOfConstraint(kShown, parents, image->constraint, nullptr, data, true, false, status);
    // An existing image that was found is returned as it stands; only a new one needs computing
    // and a label.
    if (made != nullptr && *status == kCreatedNew) {
        recomputeGObj(made, &currentSketch()->invalidRect, true);
        autoShowPointLabel(made);
    }
    return made;
}

}  // namespace trellion
