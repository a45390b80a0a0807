#include "model/objects/queries/used_dependents.h"

#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {
int gSkipLevel = 0;

std::uint32_t constraintFlags(const GObj* obj) {
    const Constraint* record = constraintRecord(obj->constraint);
    return record ? record->flags : 0;
}
}  // namespace

bool hasUsedDependent(const GObj* obj) {
    for (const GObj* child : listPointers<const GObj>(obj->children)) {
        if (child->kind == kind::IterateImage && obj->constraint == constraint::Pegged) {
            return true;
        }
        const std::uint32_t flags = constraintFlags(child);
        if ((flags & kValueUsingText) && (child->hidden == kShown || hasUsedDependent(child))) {
            return true;
        }
        if (flags & kValueAlwaysInUse) {
            return true;
        }
    }
    return false;
}

bool canSkipCompute(const GObj* obj, int* mark) {
    *mark = 0;
    if (gSkipLevel > 1) {
        return true;
    }
    if (gSkipLevel == 0 && obj->hidden == kShown) {
        return false;
    }
    if (obj->sharesKindData || !hasUsedDependent(obj)) {
        *mark = 1;
        return true;
    }
    return false;
}

void setComputeSkipLevel(int level) {
    gSkipLevel = level;
}
int computeSkipLevel() {
    return gSkipLevel;
}

}  // namespace trellion
