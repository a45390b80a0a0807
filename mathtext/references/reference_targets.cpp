/*
 * Answers which objects a caption may refer to with one pass over the sketch's chain, leaving a
 * mark bit on each object that qualifies. The text state remembers which caption the marks belong
 * to, so the query marks again only for a different one. Picking reads the bits as they stand, so
 * marking must come before it. Clearing also forgets the caption, which makes the next query for a
 * caption mark afresh.
 */
#include "mathtext/references/reference_targets.h"

#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool hasParentStamped(const GObj* obj, const GObj* caption, std::int32_t stamp) {
    for (const GObj* parent : listPointers<GObj>(obj->parents)) {
        if (parent == caption || parent->visitStamp == stamp) {
            return true;
        }
    }
    return false;
}

}  // namespace

void markReferenceTargets(const GObj* caption) {
    Sketch* sketch = currentSketch();
    MathTextState& state = mathTextState();
    state.referenceMarksFor = caption;
    state.referenceableCount = 0;
    if (sketch == nullptr) {
        return;
    }
    // A new stamp outdates those of earlier walks without a pass to reset them.
    const std::int32_t stamp = ++sketch->visitStamp;
    // The chain is in construction order: dependents come after the caption.
    bool after = false;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        // Cleared before any test, so a mark left from another caption cannot survive on an object
        // that is skipped below.
        obj->markBits &= ~kReferenceableMark;
        if (obj == caption) {
            obj->visitStamp = stamp;
            after = true;
            continue;
        }
        // Looking at direct parents is enough because parents come first in the chain. If A has
        // the caption as parent and B has A, A gets the stamp and B is then caught through it.
        if (after && hasParentStamped(obj, caption, stamp)) {
            obj->visitStamp = stamp;
            continue;
        }
        obj->markBits |= kReferenceableMark;
        ++state.referenceableCount;
    }
}

bool canReferenceFromCaption(const GObj* target, const GObj* caption) {
    if (mathTextState().referenceMarksFor != caption) {
        markReferenceTargets(caption);
    }
    return (target->markBits & kReferenceableMark) != 0;
}

GObj* pickReferenceTarget(Point16 point, int flags) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return nullptr;
    }
    // Every bit of the constant must be present: 0x103 masks to 0x103, not 0x123, and leaves
    // captions out.
    const bool captions = (flags & kPickCaptionsFlags) == kPickCaptionsFlags;
    // Walking back from the end lets the later of two overlapping objects win.
    for (GObj* obj = sketch->lastObject; obj != nullptr; obj = obj->previous) {
        if (obj->hidden != kShown || (obj->markBits & kReferenceableMark) == 0) {
            continue;
        }
        if (!captions && genusIsA(obj->genus, genus::Caption)) {
            continue;
        }
        if (gobjHitAt(point, obj) || hitObjectLabel(obj, point)) {
            return obj;
        }
    }
    return nullptr;
}

void clearReferenceTargets() {
    MathTextState& state = mathTextState();
    if (Sketch* sketch = currentSketch()) {
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            obj->markBits &= ~kReferenceableMark;
        }
    }
    state.referenceMarksFor = nullptr;
    state.referenceableCount = 0;
}

}  // namespace trellion
