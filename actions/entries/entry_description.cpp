/*
 * Builds the sentence describing an entry by filling the caret markers of a text template.
 * templateItem picks the template from the target's class and, for parameters, the direction;
 * markerText then turns each marker letter into an object name, a number or a stored phrase.
 * describeAnimationEntry first names the objects the template mentions, then expands the template
 * twice, once to measure and once to write. A Description carries the target, the entry and the
 * current marker's text through the callback.
 */
#include "actions/entries/entry_description.h"

#include <array>
#include <vector>

#include "actions/entries/entry_targets.h"
#include "actions/motions/motion_speed.h"
#include "core/text/string_groups.h"
#include "core/text/text_utilities.h"
#include "mathtext/object_text/number_format.h"
#include "model/geometry/packed_real.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_description.h"
#include "model/paths/path_methods.h"

namespace trellion {

namespace {

constexpr int kPageTextGroup = 17;

// Some items are reached by adding to a base: kSlowSpeedItem takes a speed index of 0 to 3, and
// the forward and counter-clockwise items take a direction of 0 or 1. Those runs must stay
// consecutive and in this order.
enum DescriptionItem : int {
    kFreePointItem = 71,
    kPathPointItem = 72,
    kUnitPointItem = 73,
    kOtherPointItem = 74,
    kRandomParameterItem = 75,
    kBackAndForthParameterItem = 76,
    kIncreasingParameterItem = 77,
    kDecreasingParameterItem = 78,
    kContinuouslyItem = 79,
    kDiscretelyItem = 80,
    kAroundItem = 81,
    kAlongItem = 82,
    kSlowSpeedItem = 83,  // then medium, fast and a custom speed
    kOnceOnlyItem = 87,
    kForwardItem = 89,           // then backward
    kCounterClockwiseItem = 91,  // then clockwise
    kBidirectionallyItem = 93,
    kRandomlyItem = 94,
};

constexpr std::size_t kNumberCapacity = 64;

// The entry is held by reference, so a Description must not outlive the call that made it.
struct Description {
    const GObj* target;
    const AnimationEntry& entry;
    std::u16string text;  // the last marker's expansion
};

std::u16string pageText(int item) {
    return std::u16string(groupStringView(kPageTextGroup, item));
}

// The string is cut to the length the formatter answers, so the zero-filled rest of the buffer
// stays out of the text.
std::u16string numberText(double value) {
    std::array<char16_t, kNumberCapacity> buffer{};
    return std::u16string(buffer.data(),
                          formatNumberOrPiText(buffer.data(), value, buffer.size(), 0));
}

// A missing path, or one that cannot tell its shape, counts as having ends and reads as "along";
// it takes a reported closed shape to get "around".
bool hasEnds(GObj* path) {
    const PathMethods* methods = path != nullptr ? pathMethodsOf(path) : nullptr;
    return methods == nullptr || methods->pathShape == nullptr ||
           methods->pathShape(path) != kClosedPath;
}

std::u16string directionText(const Description& d) {
    const int direction = entryDirection(d.entry);
    if (direction == kEntryBackAndForth) {
        return pageText(kBidirectionallyItem);
    }
    if (direction == kEntryRandom) {
        return pageText(kRandomlyItem);
    }
    // Just forward (0) and backward (1) are left by now, because entryDirection caps larger values
    // at random. Backward on a full circle gives 91 + 1 = 92, the clockwise phrase.
    const int first =
        pathTurnsAround(animationTargetPath(d.target)) ? kCounterClockwiseItem : kForwardItem;
    return pageText(first + direction);
}

// Matches the page, which drops the speed menu for a single random jump.
bool speedShown(const Description& d) {
    return !(entryDirection(d.entry) == kEntryRandom && entryOnce(d.entry));
}

std::u16string speedText(const Description& d) {
    if (!speedShown(d)) {
        return {};
    }
    // The custom flag is checked before the value, so a flagged speed of exactly medium still
    // takes item 83 + 3 = 86.
    const int index = entryHasCustomSpeed(d.entry) ? 3 : speedIndexOf(d.entry.speed);
    return pageText(kSlowSpeedItem + index);
}

// Shown as a multiple of medium speed, as on the page: a stored 6.0 reads as 2. An empty answer
// makes the marker vanish from the sentence.
std::u16string customSpeedText(const Description& d) {
    if (!speedShown(d) || !entryHasCustomSpeed(d.entry)) {
        return {};
    }
    return numberText(decodePackedReal(d.entry.speed) / kMediumSpeed);
}

// The unit class comes from the entry's flags, so those must agree with the parameter for the
// number to appear in the right unit.
std::u16string domainEnd(const Description& d, std::uint32_t word) {
    return numberText(entryValueToDisplay(decodePackedReal(word), entryUnitClass(d.entry)));
}

std::u16string markerText(const Description& d, char16_t marker) {
    switch (marker) {
        case u'A':
        case u'a':
            return gobjTemplateField(marker, 0, d.target);
        case u'P':
            // The path is named through the same field as a target, hence the marker A in place of
            // P.
            return gobjTemplateField(u'A', 0, animationTargetPath(d.target));
        case u'L':
            return domainEnd(d, d.entry.low);
        case u'H':
            return domainEnd(d, d.entry.high);
        case u'd':
            return directionText(d);
        case u'p':
            return pageText(hasEnds(animationTargetPath(d.target)) ? kAlongItem : kAroundItem);
        case u's':
            return speedText(d);
        case u'S':
            return customSpeedText(d);
        case u'o':
            // The once bit may still be set on a back-and-forth entry, where the page disables it,
            // so the sentence leaves it out there.
            return entryOnce(d.entry) && entryDirection(d.entry) != kEntryBackAndForth
                       ? pageText(kOnceOnlyItem)
                       : std::u16string();
        case u'x':
            return pageText((d.entry.flags & kEntryDiscrete) != 0 ? kDiscretelyItem
                                                                  : kContinuouslyItem);
        // An unknown marker expands to nothing.
        default:
            return {};
    }
}

// A call without a destination works out the text and answers its length; the call with one copies
// the text kept from that step. A marker therefore has to be measured before it is copied, with no
// other marker measured in between.
std::size_t expandMarker(char16_t marker, int, void* user, std::size_t length,
                         char16_t* destination) {
    auto* d = static_cast<Description*>(user);
    if (destination == nullptr) {
        d->text = markerText(*d, marker);
        return d->text.size();
    }
    return d->text.copy(destination, length);
}

int templateItem(const GObj* target, const AnimationEntry& entry) {
    switch (animationTargetClass(target)) {
        case AnimationTargetClass::FreePoint:
            return kFreePointItem;
        case AnimationTargetClass::PointOnPath:
            return kPathPointItem;
        case AnimationTargetClass::UnitPoint:
            return kUnitPointItem;
        case AnimationTargetClass::OtherPoint:
            return kOtherPointItem;
        case AnimationTargetClass::Parameter:
            break;
    }
    // Points have returned above. Forward falls to the default and reads as increasing.
    switch (entryDirection(entry)) {
        case kEntryRandom:
            return kRandomParameterItem;
        case kEntryBackAndForth:
            return kBackAndForthParameterItem;
        case kEntryBackward:
            return kDecreasingParameterItem;
        default:
            return kIncreasingParameterItem;
    }
}

}  // namespace

std::u16string describeAnimationEntry(const GObj* target, const AnimationEntry& entry) {
    const std::u16string_view text = groupStringView(kPageTextGroup, templateItem(target, entry));
    Description d{target, entry, {}};
    // The target and its path are named as one text: a point on a circle
    // made after the circle takes its letter after the circle's points.
    std::vector<const GObj*> named;
    // The search resumes after the marker letter, so in "^^A" the second caret is taken as a
    // marker and not as a new start. A caret at the very end has no letter and stops the loop.
    for (std::size_t caret = text.find(u'^');
         caret != std::u16string_view::npos && caret + 1 < text.size();
         caret = text.find(u'^', caret + 2)) {
        const char16_t marker = text[caret + 1];
        if (marker == u'A' || marker == u'a') {
            named.push_back(target);
        } else if (marker == u'P') {
            named.push_back(animationTargetPath(target));
        }
    }
    // This has to come before the expansion, which asks for the names one at a time.
    nameObjectsTogether(named);
    const std::size_t length =
        expandCaretsByCallback(0, expandMarker, text.data(), text.size(), false, nullptr, &d);
    std::u16string out(length, u'\0');
    // The string is trimmed to the length the writing pass reports.
    out.resize(expandCaretsByCallback(length, expandMarker, text.data(), text.size(), false,
                                      out.data(), &d));
    return out;
}

}  // namespace trellion
