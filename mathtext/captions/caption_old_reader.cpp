/*
 * Turns a composite caption into a free one for the time of a write and restores it afterwards.
 * The fields taken from the object wait in a SavedCaptionParents, whose object pointer tells
 * whether there is anything to put back, so the scope class and the write hook can both ask for
 * restoring unconditionally.
 */
#include "mathtext/captions/caption_old_reader.h"

#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

bool referencesUnknownKind(const GObj* obj) {
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        if ((kindClass(parent->kind).kindFlags & kKindFlagCaptionParentCheck) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

VqdErrTag convertCompositeForOldReader(GObj* obj, int direction, std::int32_t readerVersion,
                                       SavedCaptionParents* saved) {
    // obj is not read in this direction; the saved pointer is used, and clearing it makes a second
    // call do nothing.
    if (direction != 0) {
        if (saved->object != nullptr) {
            GObj* caption = saved->object;
            caption->parents = saved->parents;
            caption->constraint = saved->constraint;
            caption->genus = saved->genus;
            *saved = SavedCaptionParents{};
        }
        return kResultSuccess;
    }
    *saved = SavedCaptionParents{};
    if (readerVersion > kLastOldCaptionReader || obj->kind != kind::Text ||
        obj->constraint != constraint::CompositeText || !referencesUnknownKind(obj)) {
        return kResultSuccess;
    }
    *saved = SavedCaptionParents{obj, obj->parents, obj->constraint, obj->genus};
    // The list is not freed here; until it is put back, it is reached through saved->parents.
    obj->parents = 0;
    obj->constraint = constraint::Free;
    obj->genus = genus::Caption;
    return kResultWrittenWithLoss;
}

// saved_ is declared before result_, so it is already constructed when this initializer has the
// conversion write into it.
OldReaderCaptionScope::OldReaderCaptionScope(GObj* obj, std::int32_t readerVersion)
    : result_(convertCompositeForOldReader(obj, 0, readerVersion, &saved_)) {}

OldReaderCaptionScope::~OldReaderCaptionScope() {
    convertCompositeForOldReader(saved_.object, 1, 0, &saved_);
}

VqdErrTag textKindWriteHook(GObj* obj, KindWriteCall& call) {
    return convertCompositeForOldReader(obj, call.phase, call.formatVersion, &call.setAside);
}

}  // namespace trellion
