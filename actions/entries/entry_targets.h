// The entries of an Animate button against its targets and motions: which
// targets a new button gets, an entry filled from a parameter's own
// settings, entries kept in step with their parameters, and an entry put
// onto the motion a press builds.
#pragma once

#include <span>

#include "actions/entries/animation_entry.h"
#include "actions/motions/motion_record.h"

namespace trellion {

struct GObj;

// What an entry animates; the page's controls and the descriptions follow it.
enum class AnimationTargetClass { FreePoint, PointOnPath, UnitPoint, OtherPoint, Parameter };
AnimationTargetClass animationTargetClass(const GObj* target);
// The path a point on a path moves along; null for other targets.
GObj* animationTargetPath(const GObj* target);
// Whether a point on the path turns (counter-clockwise and clockwise) rather
// than going forward and backward: circles and their interiors, but not a
// custom tool's given that stands for a union, which may be either.
bool pathTurnsAround(const GObj* path);
// The unit class a parameter's genus gives (angle, distance or neither).
int parameterUnitClass(const GObj* parameter);

// A stored value (radians, sketch pixels) in the document's units by the
// unit class, and back.
double entryValueToDisplay(double stored, int unitClass);
double entryValueFromDisplay(double shown, int unitClass);

// The targets the motions of the selection would move become the parents
// (a dependent point gives way to the free points it is made from), each
// with a default entry; a path with ends moves back and forth, and a
// parameter's entry comes from its own settings. 1, or 0 with both lists
// freed when memory runs out.
int newAnimationEntries(std::span<GObj* const> selection, ListRef* parents, ListRef* entries);

// The parameter's domain, change and seconds (stored units), direction and
// unit class; the once flag is clear.
void entryFromParameter(const GObj* parameter, AnimationEntry* entry);

// Refills the entry of every parameter whose unit class changed, and takes
// the once flag off back-and-forth parameter entries.
void syncAnimationUnitFlags(ListRef parents, ListRef entries);
void syncAnimationUnitFlags(GObj* button);

// For each motion, the parent that is its target (the motion's own index
// tried first) lends its entry; other motions stay as made.
void applyAnimationEntries(std::span<MotionRec* const> motions, ListRef parents, ListRef entries);
void applyAnimationEntryToMotion(const AnimationEntry& entry, MotionRec* motion);

}  // namespace trellion
