/*
 * Turns a request into a new object: the construction is chosen, makeLocusParents builds the
 * parent list for it, and the object is created from both and then recomputed. The construction
 * has to be known first, because the dependency test behind the parent list is stricter for a
 * GeomLocus.
 */
#include "compute/sampling/creation/locus_construction.h"

#include "compute/sampling/creation/locus_paths.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/transform/transform_extra.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

// A new custom-transformed picture's fold tolerance, its one value of
// construction data.
constexpr double kCustomPictureStart = 0.6;

ConstraintId constructionFor(GObj* preImageOrPath, const LocusRequest& request) {
    if (!request.custom) {
        return preImageOrPath != nullptr ? constraint::GeomLocus : constraint::ParametricLocus;
    }
    if (preImageOrPath != nullptr && preImageOrPath->kind == kind::Picture) {
        return constraint::CustomTransformedPicture_C;
    }
    if (preImageOrPath != nullptr && preImageOrPath->kind == kind::Point) {
        return constraint::CustomTransformedPoint;
    }
    return constraint::CustomTransformedPath;
}

}  // namespace

GObj* constructLocus(GObj* preImageOrPath, const LocusRequest& request) {
    const ConstraintId construction = constructionFor(preImageOrPath, request);
    int failure = 0;
    ListRef parents =
        makeLocusParents(request.start, request.traced, preImageOrPath, &failure, construction);
    // An empty reference stands for a missing dependency path as well as for lack of memory; the
    // caller gets null either way.
    if (parents == 0) {
        return nullptr;
    }
    ListRef data = 0;
    if (construction == constraint::CustomTransformedPicture_C) {
        if (newListWithCount(1, &data, 1) == 0) {
            // No object has taken the parent list yet, so it is released here.
            freeList(&parents);
            return nullptr;
        }
        setTransformExtraValue(data, 0, kCustomPictureStart);
    }
    std::int16_t status = 0;
    GObj* made = newGObjOfConstraint(kShown, parents, construction, nullptr, data, true,
                                     request.recordUndo, &status);
    if (request.status != nullptr) {
        *request.status = status;
    }
    // The status has been handed out before this test, so the caller receives it even when nothing
    // was made.
    if (made == nullptr) {
        return nullptr;
    }
    recomputeGObj(made, nullptr, true);
    return made;
}

}  // namespace trellion
