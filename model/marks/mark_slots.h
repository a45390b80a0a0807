// The marked objects of a sketch: 25 slots (a centre, a mirror, a vector, an
// angle, a ratio, two distances and the coordinate system) that the
// transformations take their parameters from, and six mark sets of any
// number of objects. Slots form groups; a group is valid when every member is.
#pragma once

#include <cstdint>

#include "model/constraints/genus.h"

namespace trellion {

struct GObj;

enum MarkSlotFlag : std::int32_t {
    kMarkGroupStart = 1,
    kMarkMember = 2,
    kMarkGroupEnd = 4,
    kMarkAngleType = 8,
    kMarkRatioType = 16,
};

struct MarkSlotRule {
    GenusId genus;
    std::int32_t flags;
};

enum MarkSlotIndex : int {
    kMarkCentre = 0,
    kMarkMirror = 1,
    kMarkVector = 2,
    kMarkVectorEnd = 4,
    kMarkThreePointAngle = 5,
    kMarkAngleVertex = 7,
    kMarkAngleLast = 8,
    kMarkTwoStraightAngle = 9,
    kMarkAngleMeasure = 12,
    kMarkAngleMarker = 13,
    kMarkRatioMeasure = 14,
    kMarkSegmentRatio = 15,
    kMarkSegmentRatioEnd = 17,
    kMarkPointRatio = 18,
    kMarkRatioThirdPoint = 21,
    kMarkFirstDistance = 22,
    kMarkSecondDistance = 23,
    kMarkCoordSys = 24,
    kFirstMarkSet = 25,
    kLastMarkSet = 30,
};

enum MarkSlotState : std::int32_t {
    kMarkEmpty = 0,
    kMarkDetached = 1,
    kMarkDetachedOther = 2,
    kMarkValid = 3,
};

enum MarkEvent : int {
    kMarkObjectDestroyed = 0,
    kMarkObjectDetached = 1,
    kMarkObjectDetachedOther = 2,
    kMarkObjectInserted = 3,
};

const MarkSlotRule& markSlotRule(int slot);

// Marks the object in the current sketch's slot; false when its genus does
// not descend from the slot's (the slot is left as it was). With `flash`
// the group's indicator is shown.
bool setMark(int slot, GObj* obj, bool flash);
// Empties a slot, or takes every member out of a mark set.
void clearMark(int slot);
void updateMarksForGObj(GObj* obj, int event);

// The group's state (the smallest member state), given to its header and its
// option words; whether the group is valid.
bool markGroupState(int slot);
bool isMarkGroupValid(int slot);
// Only one angle and one ratio are marked at a time.
void clearMarkGroup(int slot);
bool isMarkGroupEnd(int slot);
// The first slot 0 to 24 that holds the object, -1 when none.
int markSlotOf(const GObj* obj);
// The object of a valid slot, else null.
GObj* markSlotObject(int slot);
bool hasMarkBit(int slot, const GObj* obj);

}  // namespace trellion
