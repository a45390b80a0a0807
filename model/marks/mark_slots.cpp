/*
 * Keeps the marks that transformations take their centre, mirror, vector, angle, ratio, distances
 * and coordinate system from. Each lies in a slot of the current sketch, and runs of neighbouring
 * slots form groups laid out by the table of rules. setMark fills a slot and, at a group's last
 * slot, derives the group's state, empties rival groups and may start the indicator.
 * updateMarksForGObj feeds the coming and going of objects into the same slots. Numbers from
 * kFirstMarkSet on stand for mark sets, kept as bits in the objects with a count in the sketch.
 */
#include "model/marks/mark_slots.h"

#include <array>

#include "model/coordinates/choose_coord_sys.h"
#include "model/sketch/current_sketch.h"
#include "model/objects/gobj.h"
#include "model/marks/mark_indicator.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"

namespace trellion {

namespace {

// Of an object's mark bits: a marked coordinate system taken out of the
// sketch takes its mark back when it returns.
constexpr std::uint32_t kReclaimsCoordSysMark = 0x4000;

// The slot number is the index here, so rows must keep their order, and each group must be an
// unbroken run from a start row to an end row, since groupStart and groupEnd walk until they meet
// one.
constexpr std::array<MarkSlotRule, kMarkSlotCount> kRules{{
    {genus::Point, 7},            // centre
    {genus::Straight, 7},         // mirror
    {genus::No, 1},               // vector
    {genus::Point, 2},            // vector start
    {genus::Point, 6},            // vector end
    {genus::No, 9},               // angle by three points
    {genus::Point, 10},           // first point
    {genus::Point, 10},           // vertex
    {genus::Point, 14},           // last point
    {genus::No, 9},               // angle by two straights
    {genus::RayOrSegment, 10},    // first
    {genus::RayOrSegment, 14},    // second
    {genus::AngleMeasure, 15},    // angle as a measurement
    {genus::AngleMarker, 15},     // angle as a marker
    {genus::ScalarMeasure, 23},   // ratio as a measurement
    {genus::No, 17},              // ratio of two segments
    {genus::Straight, 18},        // first segment
    {genus::Straight, 22},        // second segment
    {genus::No, 17},              // ratio by three points
    {genus::Point, 18},           // first point
    {genus::Point, 18},           // second point
    {genus::Point, 22},           // third point
    {genus::DistanceMeasure, 7},  // first distance
    {genus::DistanceMeasure, 7},  // second distance
    {genus::CoordSys, 7},         // the coordinate system
}};


// A header's object is only a copy of the first member's, made by markGroupState, so searches for
// the slots that hold an object leave headers out.
bool isHeader(int slot) {
    return (kRules[static_cast<std::size_t>(slot)].flags & kMarkMember) == 0;
}
bool isSingle(int slot) {
    return (kRules[static_cast<std::size_t>(slot)].flags & (kMarkGroupStart | kMarkGroupEnd)) ==
           (kMarkGroupStart | kMarkGroupEnd);
}
int typeFlags(int slot) {
    return kRules[static_cast<std::size_t>(slot)].flags & (kMarkAngleType | kMarkRatioType);
}

int groupStart(int slot) {
    while (slot > 0 && (kRules[static_cast<std::size_t>(slot)].flags & kMarkGroupStart) == 0) {
        --slot;
    }
    return slot;
}
int groupEnd(int slot) {
    while (slot < kMarkSlotCount - 1 &&
           (kRules[static_cast<std::size_t>(slot)].flags & kMarkGroupEnd) == 0) {
        ++slot;
    }
    return slot;
}

// The state is not looked at: an object that has left the sketch still counts while a slot points
// to it.
bool inSomeSlot(Sketch& sketch, const GObj* obj) {
    for (int s = 0; s < kMarkSlotCount; ++s) {
        if (!isHeader(s) && sketch.markSlots[static_cast<std::size_t>(s)].object == obj) {
            return true;
        }
    }
    return false;
}

// The object leaves a slot; its flag stays while another slot holds it.
void vacate(Sketch& sketch, int slot) {
    MarkSlot& entry = sketch.markSlots[static_cast<std::size_t>(slot)];
    GObj* old = entry.object;
    // Emptied before the search below, so that this slot does not count as still holding the
    // object.
    entry.object = nullptr;
    entry.state = kMarkEmpty;
    if (old != nullptr && !isHeader(slot) && !inSomeSlot(sketch, old)) {
        old->markBits &= ~kInMarkSlot;
    }
}

void markCoordSysGroupsDirty() {
    if (auto dirty = modelServices().markCommandGroupsDirty) {
        dirty(kCoordSysCommandGroups);
    }
}

// The options follow the group whose header is `header`.
void setGroupWords(Sketch& sketch, int header, bool valid) {
    // The index counts from the vector's header: the vector gives 0 and the three-point angle,
    // whose header is slot 5, gives 3.
    setMarkedOptionFlag(sketch.transformOptions, header - kMarkVector, valid);
}

}  // namespace

const MarkSlotRule& markSlotRule(int slot) {
    return kRules[static_cast<std::size_t>(slot)];
}

bool isMarkGroupEnd(int slot) {
    return slot >= 0 && slot < kMarkSlotCount &&
           (kRules[static_cast<std::size_t>(slot)].flags & kMarkGroupEnd) != 0;
}

bool markGroupState(int slot) {
    Sketch& sketch = *currentSketch();
    if (isSingle(slot)) {
        const bool valid = sketch.markSlots[static_cast<std::size_t>(slot)].state == kMarkValid;
        setGroupWords(sketch, slot, valid);
        return valid;
    }
    const int start = groupStart(slot);
    const int end = groupEnd(slot);
    std::int32_t state = kMarkValid;
    for (int s = start; s <= end; ++s) {
        if (!isHeader(s)) {
            // The lowest member state becomes the group's, so the numeric order of the states
            // matters.
            state = std::min(state, sketch.markSlots[static_cast<std::size_t>(s)].state);
        }
    }
    // One empty member empties the whole group. A caller therefore fills the other members before
    // the last: marking a vector's end while its start is empty clears the end again.
    if (state == kMarkEmpty) {
        for (int s = start; s <= end; ++s) {
            vacate(sketch, s);
        }
    }
    if (isHeader(start)) {
        MarkSlot& header = sketch.markSlots[static_cast<std::size_t>(start)];
        header.state = state;
        header.object = state == kMarkValid
                            ? sketch.markSlots[static_cast<std::size_t>(start + 1)].object
                            : nullptr;
    }
    const bool valid = state == kMarkValid;
    setGroupWords(sketch, start, valid);
    return valid;
}

// Works out validity from the members alone and changes nothing, unlike markGroupState; any slot
// of the group may be given.
bool isMarkGroupValid(int slot) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || slot < 0 || slot >= kMarkSlotCount) {
        return false;
    }
    for (int s = groupStart(slot); s <= groupEnd(slot); ++s) {
        if (!isHeader(s) && sketch->markSlots[static_cast<std::size_t>(s)].state != kMarkValid) {
            return false;
        }
    }
    return true;
}

// Empties the rivals of the slot's group, not the group itself. Slot 8, the last angle point,
// keeps slots 5 to 8 and vacates 9 to 13, the others of angle type; a slot with no type has no
// rivals.
void clearMarkGroup(int slot) {
    Sketch& sketch = *currentSketch();
    const int type = typeFlags(slot);
    if (type == 0) {
        return;
    }
    const int start = groupStart(slot);
    const int end = groupEnd(slot);
    for (int s = 0; s < kMarkSlotCount; ++s) {
        if ((s < start || s > end) && typeFlags(s) == type) {
            vacate(sketch, s);
        }
    }
}

bool setMark(int slot, GObj* obj, bool flash) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || obj == nullptr || slot < 0 || slot > kLastMarkSet) {
        return false;
    }
    if (slot >= kFirstMarkSet) {
        const std::uint32_t bit = 1u << (slot - kFirstMarkSet);
        if ((obj->markBits & bit) == 0) {
            obj->markBits |= bit;
            ++sketch->markSets[static_cast<std::size_t>(slot - kFirstMarkSet)].count;
        }
        return true;
    }
    const MarkSlotRule& rule = kRules[static_cast<std::size_t>(slot)];
    if (!genusIsA(obj->genus, rule.genus)) {
        return false;
    }
    // The two distances work as a queue and have to shift before the slot is overwritten. Marking
    // A while both are empty puts it in both; then B gives A and B, and C gives B and C. Marking C
    // again leaves both as they are.
    if (slot == kMarkSecondDistance) {
        MarkSlot& second = sketch->markSlots[kMarkSecondDistance];
        if (second.state == kMarkValid && second.object != nullptr && second.object != obj) {
            setMark(kMarkFirstDistance, second.object, false);
        } else if (sketch->markSlots[kMarkFirstDistance].object == nullptr) {
            setMark(kMarkFirstDistance, obj, false);
        }
    }
    if (slot == kMarkCoordSys) {
        markCoordSysGroupsDirty();
    }
    MarkSlot& entry = sketch->markSlots[static_cast<std::size_t>(slot)];
    if (entry.object != obj || entry.state != kMarkValid) {
        GObj* previous = entry.object;
        entry.object = obj;
        entry.state = kMarkValid;
        obj->markBits |= kInMarkSlot;
        // One object can lie in several slots, as a lone distance does in both of its own, so the
        // flag goes only with the last of them.
        if (previous != nullptr && previous != obj && !inSomeSlot(*sketch, previous)) {
            previous->markBits &= ~kInMarkSlot;
        }
    }
    // Only the last slot of a group, or a one-slot group, settles the state and the rivals;
    // earlier members are just stored until then.
    const bool end = (rule.flags & (kMarkGroupStart | kMarkGroupEnd)) == kMarkGroupEnd;
    if (end || isSingle(slot)) {
        markGroupState(slot);
        if (typeFlags(slot) != 0) {
            clearMarkGroup(slot);
        }
        if (flash) {
            refreshMarkIndicator(slot, nullptr);
        }
    }
    return true;
}

void clearMark(int slot) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || slot < 0 || slot > kLastMarkSet) {
        return;
    }
    if (slot < kFirstMarkSet) {
        vacate(*sketch, slot);
        return;
    }
    const std::uint32_t bit = 1u << (slot - kFirstMarkSet);
    MarkSet& set = sketch->markSets[static_cast<std::size_t>(slot - kFirstMarkSet)];
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->markBits & bit) {
            obj->markBits &= ~bit;
            --set.count;
        }
    }
}

void updateMarksForGObj(GObj* obj, int event) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || obj == nullptr) {
        return;
    }
    // A tool playback follows its objects, and its undone steps coming back.
    if ((obj->markBits & (1U << (kLastMarkSet - kFirstMarkSet))) != 0 ||
        event == kMarkObjectInserted) {
        if (const auto hook = modelServices().playbackMarkEvent) {
            hook(obj, event);
        }
    }
    const bool markedSystem = sketch->markSlots[kMarkCoordSys].object == obj;
    if (markedSystem) {
        markCoordSysGroupsDirty();
    }
    const bool detached = event == kMarkObjectDetached || event == kMarkObjectDetachedOther;
    const bool reclaims = obj->kind == kind::CoordSys && (obj->markBits & kReclaimsCoordSysMark);
    if (obj->kind == kind::CoordSys && event != kMarkObjectInserted) {
        obj->markBits &= ~kReclaimsCoordSysMark;
        if (detached && markedSystem && sketch->markSlots[kMarkCoordSys].state == kMarkValid) {
            obj->markBits |= kReclaimsCoordSysMark;
        }
    }
    bool held = false;
    for (int s = 0; s < kMarkSlotCount; ++s) {
        MarkSlot& entry = sketch->markSlots[static_cast<std::size_t>(s)];
        if (isHeader(s) || entry.object != obj) {
            continue;
        }
        held = true;
        // The event's number is stored as the slot's state, so events and states have to share one
        // numbering; markGroupState then weighs it against the other members.
        entry.state = event;
        if (event == kMarkObjectDestroyed) {
            entry.object = nullptr;
        }
        markGroupState(s);
    }
    if (event == kMarkObjectDestroyed) {
        forgetMarkIndicatorObject(obj);
    }
    if (event == kMarkObjectDestroyed || (event == kMarkObjectInserted && !held)) {
        if (!inSomeSlot(*sketch, obj)) {
            obj->markBits &= ~kInMarkSlot;
        }
    }
    // The marked coordinate system hands its slot to the best other one
    // while it is away, and takes it back when it returns.
    if ((obj->markBits & kReclaimsCoordSysMark) && detached) {
        // With A marked and B the best other system, removing A puts B in the slot while A keeps
        // its claim bit; when A is inserted again setMark puts it back and B loses the slot. If no
        // other system is found, the slot goes on pointing at A.
        if (GObj* other = chooseCoordSys(CoordSysWish{}, false, nullptr, true, obj)) {
            setMark(kMarkCoordSys, other, false);
        }
    } else if (reclaims && event == kMarkObjectInserted) {
        obj->markBits &= ~kReclaimsCoordSysMark;
        setMark(kMarkCoordSys, obj, false);
    }
    // Any event but insertion takes the object out of its mark sets, with each count lowered to
    // match; unlike the coordinate system's mark, this membership is not given back on return.
    if (event != kMarkObjectInserted) {
        for (int k = 0; k < kMarkSetCount; ++k) {
            if (obj->markBits & (1u << k)) {
                obj->markBits &= ~(1u << k);
                --sketch->markSets[static_cast<std::size_t>(k)].count;
            }
        }
    }
}

// An object in several slots is reported at the lowest one, even when that slot's state is not
// valid; markSlotObject answers only for valid ones.
int markSlotOf(const GObj* obj) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || obj == nullptr) {
        return -1;
    }
    for (int s = 0; s < kMarkSlotCount; ++s) {
        if (!isHeader(s) && sketch->markSlots[static_cast<std::size_t>(s)].object == obj) {
            return s;
        }
    }
    return -1;
}

GObj* markSlotObject(int slot) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || slot < 0 || slot >= kMarkSlotCount) {
        return nullptr;
    }
    const MarkSlot& entry = sketch->markSlots[static_cast<std::size_t>(slot)];
    return entry.state == kMarkValid ? entry.object : nullptr;
}

// For an ordinary slot number the answer is whether the object lies in some slot, not whether it
// lies in this one; only the mark sets are told apart.
bool hasMarkBit(int slot, const GObj* obj) {
    if (obj == nullptr) {
        return false;
    }
    if (slot >= kFirstMarkSet && slot <= kLastMarkSet) {
        return (obj->markBits & (1u << (slot - kFirstMarkSet))) != 0;
    }
    return (obj->markBits & kInMarkSlot) != 0;
}

}  // namespace trellion
