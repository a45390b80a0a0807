#include "model/objects/queries/gobj_relations.h"

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/model_services.h"

namespace trellion {

namespace {
constexpr int kMaskedParents = 4;

bool pictureAnimatable(const GObj* picture) {
    auto answer = modelServices().pictureAnimatable;
    return picture && answer && answer(picture);
}

// Parent i of `obj` (i below 4) is `other` where bit shift + i of the mask
// of obj's constraint is set.
bool maskedParentIs(const GObj* obj, int shift, const GObj* other) {
    const Constraint* record = constraintRecord(obj->constraint);
    if (!record) {
        return false;
    }
    for (int i = 0; i < kMaskedParents; ++i) {
        if ((record->parentMask >> (shift + i)) & 1u) {
            if (listPointer<const GObj>(obj->parents, i) == other) {
                return true;
            }
        }
    }
    return false;
}
}  // namespace

bool sameConstruction(const GObj* obj, const GObj* other) {
    const Constraint* record = constraintRecord(obj->constraint);
    if (!record || obj->constraint != other->constraint || !isTransformation(*record)) {
        return false;
    }
    int count = 0;
    int otherCount = 0;
    listCount(obj->parents, &count);
    listCount(other->parents, &otherCount);
    if (count != otherCount) {
        return false;
    }
    for (int i = 1; i < count; ++i) {
        if (listItem(obj->parents, i) != listItem(other->parents, i)) {
            return false;
        }
    }
    return listsEqual(obj->constructionData, other->constructionData, 0, nullptr) != 0;
}

bool isMaskedParentOf(const GObj* obj, const GObj* other) {
    while (obj && other) {
        if (maskedParentIs(obj, 4, other) || maskedParentIs(other, 0, obj)) {
            return true;
        }
        if (!sameConstruction(obj, other)) {
            return false;
        }
        obj = listPointer<const GObj>(obj->parents, 0);
        other = listPointer<const GObj>(other->parents, 0);
    }
    return false;
}

bool isAnimatableGObj(const GObj* obj) {
    if (obj->kind == kind::Picture) {
        return pictureAnimatable(obj);
    }
    if (obj->genus == genus::CustomTransformedPictureImage) {
        return pictureAnimatable(listPointer<const GObj>(obj->parents, 0));
    }
    if (genusIsA(obj->genus, genus::gObject)) {
        return true;
    }
    return obj->genus == genus::ScalarParameter || obj->genus == genus::DistanceParameter ||
           obj->genus == genus::AngleParameter;
}

}  // namespace trellion
