/*
 * Moves one entry's settings to and from the Animation page and works out which controls the page
 * offers for it. animationEntryControls derives a bit mask from the target's class and the entry's
 * flags, and that mask also decides which fields writeFromPage may store. applyAnimationEntry ties
 * the two together: it writes under the mask the page was showing, then computes the mask again
 * from the changed entry. Its caller therefore has to hand back the mask from the previous call.
 */
#include "actions/entries/animation_page.h"

#include <cmath>
#include <utility>

#include "actions/entries/entry_targets.h"
#include "actions/motions/motion_speed.h"
#include "model/geometry/packed_real.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

namespace ctl = animation_control;

// The order matches the answers 0 to 2 of speedIndexOf, which serve directly as menu choices.
constexpr double kMenuSpeeds[3] = {kSlowSpeed, kMediumSpeed, kFastSpeed};

// The speed word fills both customSpeed and change, since it means a speed for points and a change
// amount for parameters; the controls decide which of the two is used. A point's stored 4.5 shows
// as 1.5 times medium.
void readIntoPage(const AnimationEntry& entry, AnimationPageFields* fields) {
    const int unitClass = entryUnitClass(entry);
    fields->direction = entryDirection(entry);
    // The flag wins over the value, so a custom speed that happens to equal a menu speed still
    // shows as Other.
    fields->speedChoice =
        (entry.flags & kEntryCustomSpeed) != 0 ? kSpeedChoiceOther : speedIndexOf(entry.speed);
    fields->customSpeed = decodePackedReal(entry.speed) / kMediumSpeed;
    fields->once = entryOnce(entry);
    fields->discrete = (entry.flags & kEntryDiscrete) != 0;
    fields->low = entryValueToDisplay(decodePackedReal(entry.low), unitClass);
    fields->high = entryValueToDisplay(decodePackedReal(entry.high), unitClass);
    fields->change = entryValueToDisplay(decodePackedReal(entry.speed), unitClass);
    fields->seconds = decodePackedReal(entry.seconds);
}

void setFlag(AnimationEntry* entry, std::uint32_t bit, bool on) {
    entry->flags = on ? (entry->flags | bit) : (entry->flags & ~bit);
}

// A field whose control is missing from the mask leaves the entry as it was, so stale page values
// do no harm.
void writeFromPage(const AnimationPageFields& fields, std::uint32_t controls,
                   AnimationEntry* entry) {
    const int unitClass = entryUnitClass(*entry);
    if ((controls & ctl::Direction) != 0) {
        setEntryDirection(entry, fields.direction);
    }
    if ((controls & ctl::SpeedMenu) != 0) {
        if (fields.speedChoice == kSpeedChoiceOther) {
            entry->flags |= kEntryCustomSpeed;
            // When Other has just been chosen, the custom speed box was not yet in the mask: the
            // entry keeps its former speed, and the next mask brings the box in.
            if ((controls & ctl::CustomSpeed) != 0) {
                entry->speed = encodePackedReal(fields.customSpeed * kMediumSpeed);
            }
        } else if (fields.speedChoice >= 0 && fields.speedChoice < 3) {
            // Without clearing the flag, the entry would still read as custom despite its menu
            // speed.
            entry->flags &= ~kEntryCustomSpeed;
            entry->speed = encodePackedReal(kMenuSpeeds[fields.speedChoice]);
        }
    }
    // OnceEnabled is tested rather than Once, so a back-and-forth entry keeps its stored once bit.
    if ((controls & ctl::OnceEnabled) != 0) {
        setFlag(entry, kEntryOnce, fields.once);
    }
    if ((controls & ctl::ContinuousOrDiscrete) != 0) {
        setFlag(entry, kEntryDiscrete, fields.discrete);
    }
    if ((controls & ctl::Domain) != 0) {
        double low = fields.low;
        double high = fields.high;
        // The domain is kept non-empty and ascending, in display units: 5 and 5 become 5 and 6, 10
        // and 2 become 2 and 10.
        if (low == high) {
            high = low + 1;
        } else if (low > high) {
            std::swap(low, high);
        }
        entry->low = encodePackedReal(entryValueFromDisplay(low, unitClass));
        entry->high = encodePackedReal(entryValueFromDisplay(high, unitClass));
    }
    // This writes the same word as the speed menu. The two do not collide, because
    // animationEntryControls gives parameters no speed menu and points no change box.
    if ((controls & ctl::Change) != 0) {
        // The direction carries the sense of the change, so the sign is dropped: -2 becomes 2, and
        // 0 becomes 1.
        const double change = fields.change == 0 ? 1 : std::fabs(fields.change);
        entry->speed = encodePackedReal(entryValueFromDisplay(change, unitClass));
    }
    if ((controls & ctl::Seconds) != 0) {
        entry->seconds = encodePackedReal(fields.seconds == 0 ? 1 : fields.seconds);
    }
}

}  // namespace

std::uint32_t animationEntryControls(const GObj* target, const AnimationEntry& entry) {
    const AnimationTargetClass targetClass = animationTargetClass(target);
    const int direction = entryDirection(entry);
    const bool once = entryOnce(entry);
    std::uint32_t controls = 0;
    switch (targetClass) {
        case AnimationTargetClass::FreePoint:
            controls |= ctl::SpeedMenu | ctl::FreePointNote;
            break;
        case AnimationTargetClass::UnitPoint:
            controls |= ctl::SpeedMenu | ctl::UnitPointNote;
            break;
        case AnimationTargetClass::OtherPoint:
            controls |= ctl::OtherPointNote;
            break;
        case AnimationTargetClass::PointOnPath:
            controls |= ctl::SpeedMenu |
                        (pathTurnsAround(animationTargetPath(target)) ? ctl::TurningDirection
                                                                      : ctl::ForwardBackward);
            break;
        case AnimationTargetClass::Parameter: {
            const bool random = direction == kEntryRandom;
            controls |= ctl::IncreasingDecreasing | ctl::Domain;
            // A random parameter jumps within its domain, so it has no change amount; it needs
            // seconds between jumps unless it jumps once.
            if (!random) {
                controls |= ctl::ContinuousOrDiscrete |
                            ((entry.flags & kEntryDiscrete) != 0 ? ctl::UnitsEach : ctl::UnitsPer);
            } else if (!once) {
                controls |= ctl::SecondsOnly;
            } else {
                controls |= ctl::RandomOnceNote;
            }
            break;
        }
    }
    if ((controls & ctl::SpeedMenu) != 0 && entryHasCustomSpeed(entry)) {
        controls |= ctl::CustomSpeed;
    }
    if ((controls & ctl::Direction) != 0) {
        controls |= ctl::Once;
        if (direction != kEntryBackAndForth) {
            controls |= ctl::OnceEnabled;
        }
        // A single random jump has no speed to choose. Parameters pass here unaffected, having no
        // speed menu bits.
        if (direction == kEntryRandom && once) {
            controls &= ~(ctl::SpeedMenu | ctl::CustomSpeed);
        }
    }
    return controls;
}

int applyAnimationEntry(const GObj* target, AnimationEntry* entry, AnimationPageFields* fields,
                        bool toPage, std::uint32_t* controls) {
    if (toPage) {
        readIntoPage(*entry, fields);
        *controls = animationEntryControls(target, *entry);
        return 1;
    }
    // The mask must still be the old one here, as it tells which fields the page was really
    // showing.
    writeFromPage(*fields, *controls, entry);
    const std::uint32_t now = animationEntryControls(target, *entry);
    const bool changed = now != *controls;
    *controls = now;
    return changed ? 1 : 0;
}

}  // namespace trellion
