/*
 * Links entries to the objects they move. newAnimationEntries builds a button's parallel lists of
 * parents and entries, syncAnimationUnitFlags brings the entries back in line with their
 * parameters, and applyAnimationEntries carries the settings over to motion records when they are
 * to run. The classification and unit helpers are shared with the page and the description.
 * Throughout, entry i belongs to parent i, so whatever changes one list must keep the other in
 * step.
 */
#include "actions/entries/entry_targets.h"

#include <vector>

#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_list.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "actions/motions/parameter_motion.h"
#include "compute/calculations/expression_object.h"
#include "core/math_constants.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/display_units.h"
#include "model/geometry/packed_real.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/effective_genus.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

bool isAnimatedParameter(const GObj* obj) {
    return obj->kind == kind::Expression && isParameterKind(obj);
}

bool isDegreeUnit() {
    const int unit = displayUnits().angleUnit;
    return unit == kDegrees || unit == kSignedDegrees;
}

// The kind's own free, where it has one, needs the record intact, so it runs before the block
// itself is discarded.
void freeMotionBlocks(const std::vector<MotionRec*>& motions) {
    for (MotionRec* m : motions) {
        if (const auto free = motionKindOps(m->kind).free) {
            free(m);
        }
        discardMotionBlock(m);
    }
}

int pathMotionMode(const AnimationEntry& entry) {
    return entryOnce(entry) ? kMotionOnce : kMotionAround;
}

void applyToPathMotion(const AnimationEntry& entry, MotionRec* m, double speed) {
    GObj* path = m->path.path;
    switch (entryDirection(entry)) {
        case kEntryForward:
        case kEntryBackward:
            // Init receives the path that the record already holds, since the same call also sets
            // the mode and speed.
            motionKindOps(motion_kind::AlongPath)
                .init(m, path, pathMotionMode(entry), false, speed);
            // Set after init, so the entry's direction stands whatever init leaves in this field.
            m->path.reversed = entryDirection(entry) == kEntryBackward;
            break;
        case kEntryBackAndForth:
            // Back and forth is a mode of its own, so the once flag has no effect here.
            motionKindOps(motion_kind::AlongPath).init(m, path, kMotionBackAndForth, false, speed);
            break;
        default:
            // Random movement is a different motion kind, and the record must say so before later
            // calls look up its operations by kind.
            m->kind = motion_kind::RandomOnPath;
            motionKindOps(motion_kind::RandomOnPath)
                .init(m, path, pathMotionMode(entry), false, speed);
            break;
    }
}

// The three values are handed over in display units, with the unit class taken from the parameter
// itself and not from the entry's flags. The speed word serves as the change amount.
void applyToParameterMotion(const AnimationEntry& entry, MotionRec* m) {
    GObj* parameter = m->target;
    const int unitClass = parameterUnitClass(parameter);
    const double low = entryValueToDisplay(decodePackedReal(entry.low), unitClass);
    const double high = entryValueToDisplay(decodePackedReal(entry.high), unitClass);
    const double change = entryValueToDisplay(decodePackedReal(entry.speed), unitClass);
    setupParameterMotion((entry.flags & kEntryDiscrete) == 0, decodePackedReal(entry.seconds),
                         change, m, low, high, entryOnce(entry), entryDirection(entry),
                         parameter->genus);
}

}  // namespace

// Parameters are recognised first, by kind, so the constraint tests below concern the remaining
// targets. Whatever fits none of the tests is OtherPoint.
AnimationTargetClass animationTargetClass(const GObj* target) {
    if (isAnimatedParameter(target)) {
        return AnimationTargetClass::Parameter;
    }
    if (target->constraint == constraint::Free) {
        return AnimationTargetClass::FreePoint;
    }
    if (target->constraint == constraint::PointOnPath) {
        return AnimationTargetClass::PointOnPath;
    }
    return isUnitPoint(target) ? AnimationTargetClass::UnitPoint : AnimationTargetClass::OtherPoint;
}

// A point on a path has that path as its first parent; other targets answer null.
GObj* animationTargetPath(const GObj* target) {
    return target->constraint == constraint::PointOnPath ? listPointer<GObj>(target->parents, 0)
                                                         : nullptr;
}

// Decides between clockwise wording and forward/backward. Null, other kinds of path and circles
// whose effective genus is a union answer false.
bool pathTurnsAround(const GObj* path) {
    return path != nullptr && (path->kind == kind::Circle || path->kind == kind::CircleInterior) &&
           !isGenusUnion(effectiveGenus(path));
}

int parameterUnitClass(const GObj* parameter) {
    if (genusIsA(parameter->genus, genus::AngleParameter)) {
        return kEntryAngle;
    }
    return genusIsA(parameter->genus, genus::DistanceParameter) ? kEntryDistance : kEntryScalar;
}

// Distances go through the length unit, and angles are scaled just when degrees are in use: a
// stored pi shows as 180 in degrees and stays pi otherwise. Scalars pass unchanged.
// entryValueFromDisplay is the inverse and must branch in the same way.
double entryValueToDisplay(double stored, int unitClass) {
    if (unitClass == kEntryDistance) {
        return lengthToDisplayUnit(stored);
    }
    return unitClass == kEntryAngle && isDegreeUnit() ? stored * kDegreesPerRadian : stored;
}

double entryValueFromDisplay(double shown, int unitClass) {
    if (unitClass == kEntryDistance) {
        return lengthFromDisplayUnit(shown);
    }
    return unitClass == kEntryAngle && isDegreeUnit() ? shown * kRadiansPerDegree : shown;
}

// Motions are made here just to learn how each target would move, and are freed again before
// returning. On success both lists belong to the caller; on failure both are freed. If no motions
// result, the answer is 1 with both lists 0.
int newAnimationEntries(std::span<GObj* const> selection, ListRef* parents, ListRef* entries) {
    *parents = 0;
    *entries = 0;
    const std::vector<MotionRec*> motions = newMotionsForTargets(selection);
    std::vector<AnimationEntry> made;
    bool ok = true;
    for (MotionRec* m : motions) {
        GObj* target = m->target;
        // A target with several motions gets one parent and one entry; a second entry would shift
        // the pairing of the two lists.
        if (listFindPointer(*parents, target) >= 0) {
            continue;
        }
        if (listAppendPointer(parents, target) == 0) {
            ok = false;
            break;
        }
        AnimationEntry entry;
        initAnimationEntry(&entry);
        if (m->kind == motion_kind::Parameter) {
            entryFromParameter(target, &entry);
        } else if (m->kind == motion_kind::AlongPath && m->path.mode == kMotionBackAndForth) {
            // Other path motions keep the default direction, forward.
            setEntryDirection(&entry, kEntryBackAndForth);
        }
        made.push_back(entry);
    }
    // Reached after a failed append as well, so the motions are released on both outcomes.
    freeMotionBlocks(motions);
    if (!ok || newAnimationEntryList(made, entries) == 0) {
        freeList(parents);
        freeList(entries);
        return 0;
    }
    return 1;
}

// Mind the names: the entry's speed word takes the parameter's step, and its seconds word takes
// the parameter's speed. The once flag is cleared, while the custom speed flag is left as it was.
void entryFromParameter(const GObj* parameter, AnimationEntry* entry) {
    const ParameterBlock& settings = expressionData(parameter).parameter;
    entry->low = encodePackedReal(settings.rangeMinimum);
    entry->high = encodePackedReal(settings.rangeMaximum);
    entry->speed = encodePackedReal(settings.animationStep);
    entry->seconds = encodePackedReal(settings.speed);
    entry->flags &= ~(kEntryOnce | kEntryDiscrete);
    if ((settings.animationFlags & kAnimationDiscrete) != 0) {
        entry->flags |= kEntryDiscrete;
    }
    setEntryDirection(entry, settings.animationFlags & kAnimationDirectionMask);
    setEntryUnitClass(entry, parameterUnitClass(parameter));
}

void syncAnimationUnitFlags(ListRef parents, ListRef entries) {
    const int count = animationEntryCount(entries);
    for (int i = 0; i < count; ++i) {
        const GObj* target = listPointer<GObj>(parents, i);
        if (target == nullptr || !isAnimatedParameter(target)) {
            continue;
        }
        AnimationEntry entry = animationEntryAt(entries, i);
        // The stored numbers belong to the old unit class, so a mismatch reloads the whole entry
        // from the parameter, replacing its domain, change, seconds and direction. A parameter
        // that turned from scalar to angle is such a case.
        if (entryUnitClass(entry) != parameterUnitClass(target)) {
            entryFromParameter(target, &entry);
        }
        // Back and forth has no single pass to stop after, so the once flag is dropped.
        if (entryDirection(entry) == kEntryBackAndForth) {
            entry.flags &= ~kEntryOnce;
        }
        setAnimationEntryAt(entries, i, entry);
    }
}

void syncAnimationUnitFlags(GObj* button) {
    syncAnimationUnitFlags(button->parents, button->constructionData);
}

// The motion's own position is tried first, which suits lists made in parent order. Otherwise the
// target is looked up, so two motions of one target share its entry. A motion without a parent, or
// whose parent lies beyond the last entry, keeps its settings.
void applyAnimationEntries(std::span<MotionRec* const> motions, ListRef parents, ListRef entries) {
    const int count = animationEntryCount(entries);
    for (std::size_t i = 0; i < motions.size(); ++i) {
        MotionRec* m = motions[i];
        int found = -1;
        const int own = static_cast<int>(i);
        if (own < count && listPointer<GObj>(parents, own) == m->target) {
            found = own;
        } else {
            const int at = listFindPointer(parents, m->target);
            found = at < count ? at : -1;
        }
        if (found >= 0) {
            applyAnimationEntryToMotion(animationEntryAt(entries, found), m);
        }
    }
}

void applyAnimationEntryToMotion(const AnimationEntry& entry, MotionRec* motion) {
    // Stored speeds are multiples of the base speed, so 3.0 gives three times it. The parameter
    // case ignores this product, as its word is a change amount.
    const double speed = decodePackedReal(entry.speed) * motionBaseSpeed();
    switch (motion->kind) {
        case motion_kind::AlongPath:
            applyToPathMotion(entry, motion, speed);
            break;
        case motion_kind::Wander:
        case motion_kind::UnitPoint:
            // These kinds take just the speed; the entry's direction and once flag do not apply to
            // them.
            motionKindOps(motion->kind).speed(motion, speed, false);
            break;
        case motion_kind::Parameter:
            applyToParameterMotion(entry, motion);
            break;
        // Other kinds are left alone, including a path motion that an earlier call has already
        // turned into RandomOnPath.
        default:
            break;
    }
}

}  // namespace trellion
