// Old action buttons: show, hide and presentation buttons pass to their
// current types; an animation button becomes one Animate button per point,
// grouped under a Presentation button with the old label.
#include "document/legacy/legacy_buttons.h"

#include <string>
#include <vector>

#include "core/hooks/hook_tables.h"
#include "core/result_codes.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_object_fields.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/paths/path_methods.h"
#include "model/geometry/display_units.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"
#include "model/update/propagation.h"
#include "model/geometry/packed_real.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

LegacyButtonServices gServices;

constexpr std::size_t kButtonHeadSize = 10;
constexpr std::size_t kAnimationEntrySize = 16;
constexpr std::uint8_t kBlockLengthSwap[] = {1, 4, 0};
constexpr std::uint8_t kButtonHeadSwap[] = {2, 1, 1, 2, 0};
constexpr std::uint8_t kAnimationEntrySwap[] = {2, 4, 3, 2, 0};
constexpr std::size_t kEntrySpeedAt = 14;
constexpr std::size_t kEntryDirectionAt = 15;
// A move button keeps its speed in the high byte of the header's 16-bit
// field at byte 2.
constexpr std::size_t kMoveSpeedAt = 3;
constexpr std::int32_t kMediumMoveSpeed = 1;
constexpr std::int32_t kInstantMoveSpeed = 3;
constexpr double kFollowOffset = 0.001;  // pixels, right and up
constexpr int kPathFamilyNotAnimated = 9;

// Old button types: 0 Move, 1 Show, 2 Hide, 3 animation, 4 presentation.
constexpr int kOldMove = 0;
constexpr int kOldShow = 1;
constexpr int kOldHide = 2;
constexpr int kOldAnimate = 3;
constexpr int kOldPresentation = 4;
// The current types Hide 0, Show 1, Animate 2 and Presentation 7.
constexpr std::int32_t kHideButton = 0;
constexpr std::int32_t kShowButton = 1;
constexpr std::int32_t kAnimateButton = 2;
constexpr std::int32_t kMoveButton = 3;
constexpr std::int32_t kPresentationButton = 7;

struct AnimatedPoint {
    std::uint32_t point;
    std::uint32_t path;
    LegacyMotion motion;
};

GObj* objectNumbered(const LegacyRead& read, std::uint32_t number) {
    return number < read.objects.size() ? read.objects[number] : nullptr;
}

bool onItsPath(const GObj* point, const GObj* path, const GObj* firstParent) {
    return point->constraint == constraint::PointOnPath && firstParent == path;
}

GObj* makeButton(std::int32_t type, const std::vector<GObj*>& parents,
                 std::span<const LegacyMotion> motions, Point16 at, std::u16string_view label) {
    ListRef list = 0;
    if (gServices.makeButton == nullptr || !legacyParentList(parents, &list)) {
        return nullptr;
    }
    return gServices.makeButton(type, list, motions, at, label);
}

GObj* makeHiddenPoint(ConstraintId type, GObj* parent, ListRef data) {
    ListRef parents = 0;
    if (!legacyParentList({parent}, &parents)) {
        freeList(&data);
        return nullptr;
    }
    GObjHead head;
    head.constraint = type;
    head.kind = kind::Point;
    head.genus = type == constraint::PointOnPath ? genus::PointOnPath : genus::Point;
    head.hidden = kHiddenByUser;
    return createGObj({.templ = &head, .parents = parents, .constructionData = data, .insert = true});
}

// A point animated along a path it does not lie on follows a hidden runner
// on that path: the runner starts at the place on the path nearest the
// point, an instant Move keeps the point on a hidden image of the runner a
// thousandth away, and an Animate button runs the runner. The Move and the
// Animate button join `members`; false when the point cannot follow.
bool followAlongPath(GObj* point, GObj* path, const LegacyMotion& motion, Point16 at,
                     std::vector<GObj*>& members) {
    if (point->kind != kind::Point || pathMethodsOf(path) == nullptr ||
        gServices.setMoveSpeed == nullptr) {
        return false;
    }
    GObj* runner = makeHiddenPoint(constraint::PointOnPath, path, 0);
    if (runner == nullptr) {
        return false;
    }
    const DPoint start = pointData(point).location;
    setPointLocation(nullptr, runner, true, start.x, start.y);
    recomputeGObj(runner, nullptr, false);
    // Two fixed distances, each {pixels, in the length unit, the unit}.
    constexpr int kSlots = 2 * kFixedDistanceSlots;
    ListRef offset = 0;
    if (newListWithCount(kSlots, &offset, kSlots) == 0) {
        return false;
    }
    for (int d = 0; d < 2; ++d) {
        setTransformExtraValue(offset, d * kFixedDistanceSlots, kFollowOffset);
        setTransformExtraValue(offset, d * kFixedDistanceSlots + 1,
                               lengthToDisplayUnit(kFollowOffset));
        setTransformExtraValue(offset, d * kFixedDistanceSlots + 2, displayUnits().lengthUnit);
    }
    GObj* destination = makeHiddenPoint(constraint::TranslateFixXFixY, runner, offset);
    if (destination == nullptr) {
        return false;
    }
    recomputeGObj(destination, nullptr, false);
    GObj* move = makeButton(kMoveButton, {point, destination}, {}, at, u"");
    GObj* animate = move != nullptr ? makeButton(kAnimateButton, {runner}, {&motion, 1}, at, u"")
                                    : nullptr;
    if (animate == nullptr) {
        return false;
    }
    gServices.setMoveSpeed(move, kInstantMoveSpeed);
    members.push_back(move);
    members.push_back(animate);
    return true;
}

}  // namespace

void setLegacyButtonServices(const LegacyButtonServices& services) {
    gServices = services;
}

const LegacyButtonServices& legacyButtonServices() {
    return gServices;
}
TRELLION_HOOK_TABLE(LegacyButtonServices, legacyButtonServices())

std::uint32_t legacyAnimationSpeed(int code) {
    static constexpr double kSpeeds[4] = {1.0, 3.0, 5.0, 400.0};
    return encodePackedReal(code >= 0 && code < 4 ? kSpeeds[code] : kSpeeds[1]);
}

LegacyMotion legacyMotion(int speedCode, int directionCode) {
    LegacyMotion motion;
    motion.speed = legacyAnimationSpeed(speedCode);
    motion.direction = directionCode == 1 ? 2 : 0;
    motion.once = directionCode == 2;
    return motion;
}

std::int32_t legacyMoveSpeed(int code) {
    return code >= 0 && code <= 3 ? code : kMediumMoveSpeed;
}

VqdErrTag readLegacyButton(LegacyRead& read, const std::uint8_t* record, std::uint32_t index) {
    std::uint8_t lengthBytes[4] = {};
    std::uint8_t head[kButtonHeadSize] = {};
    VqdErrTag code = readLegacySwapped(read, lengthBytes, 4, kBlockLengthSwap);
    if (code == 0) {
        code = readLegacySwapped(read, head, kButtonHeadSize, kButtonHeadSwap);
    }
    if (code != 0) {
        return code;
    }
    const int oldType = head[0];
    std::vector<AnimatedPoint> animated;
    std::size_t used = kButtonHeadSize;
    if (oldType == kOldAnimate) {
        const std::uint16_t count = legacyU16(head + 2);
        for (std::uint16_t i = 0; i < count && code == 0; ++i) {
            std::uint8_t entry[kAnimationEntrySize] = {};
            code = readLegacySwapped(read, entry, kAnimationEntrySize, kAnimationEntrySwap);
            animated.push_back({legacyU32(entry), legacyU32(entry + 4),
                                legacyMotion(entry[kEntrySpeedAt], entry[kEntryDirectionAt])});
        }
        used += kAnimationEntrySize * count;
    }
    if (code == 0) {
        code = skipLegacyBytes(read.ref, static_cast<std::int64_t>(legacyU32(lengthBytes)) -
                                             static_cast<std::int64_t>(used));
    }
    if (code != 0) {
        return code;
    }
    std::vector<GObj*> parents;
    VqdErrTag result = readRecordParents(read, record, parents);
    if (endsLegacyObject(result)) {
        return result;
    }
    const Point16 at{legacyI16(record + kBoundsAt), legacyI16(record + kBoundsAt + 2)};
    const std::u16string label = legacyText(reinterpret_cast<const char*>(record + kNameAt),
                                            kNameBytes - 1, read.textEncoding);
    GObj* made = nullptr;
    switch (oldType) {
        case kOldShow:
        case kOldHide:
            made =
                makeButton(oldType == kOldShow ? kShowButton : kHideButton, parents, {}, at, label);
            break;
        case kOldPresentation:
            made = makeButton(kPresentationButton, parents, {}, at, label);
            break;
        case kOldAnimate: {
            for (const AnimatedPoint& a : animated) {
                const GObj* path = objectNumbered(read, a.path);
                if (path != nullptr &&
                    genusRecord(path->genus)->pathFamily == kPathFamilyNotAnimated) {
                    return kResultRecordNotUnderstood;
                }
            }
            // One Animate button per point that lies on its stored path, under
            // the label its type gives it; other points follow a runner.
            std::vector<GObj*> members;
            for (const AnimatedPoint& a : animated) {
                GObj* point = objectNumbered(read, a.point);
                GObj* path = objectNumbered(read, a.path);
                if (point == nullptr || path == nullptr) {
                    result = worseResult(result, kResultRecordNotUnderstood);
                    continue;
                }
                GObj* const* first = nullptr;
                int count = 0;
                ListItem* items = listItems(point->parents, &count);
                first = count > 0 ? reinterpret_cast<GObj* const*>(items) : nullptr;
                if (first == nullptr || !onItsPath(point, path, *first)) {
                    if (!followAlongPath(point, path, a.motion, at, members)) {
                        result = worseResult(result, kResultRecordNotUnderstood);
                    }
                    continue;
                }
                GObj* button = makeButton(kAnimateButton, {point}, {&a.motion, 1}, at, u"");
                if (button == nullptr) {
                    return kResultOutOfMemory;
                }
                members.push_back(button);
            }
            if (members.empty()) {
                return kResultRecordNotUnderstood;
            }
            made = makeButton(kPresentationButton, members, {}, at, label);
            // The old button's place is the presentation's; the buttons it
            // presses go in a column under it rather than on top of it.
            if (made != nullptr && gServices.placeBelow != nullptr) {
                const GObj* above = made;
                for (GObj* member : members) {
                    gServices.placeBelow(member, above);
                    above = member;
                }
            }
            break;
        }
        case kOldMove:
            // Its parents pair each moving object with its destination.
            if (parents.empty() || parents.size() % 2 != 0 || gServices.setMoveSpeed == nullptr) {
                return kResultRecordNotUnderstood;
            }
            made = makeButton(kMoveButton, parents, {}, at, label);
            if (made != nullptr) {
                gServices.setMoveSpeed(made, legacyMoveSpeed(head[kMoveSpeedAt]));
            }
            break;
        default:
            // Types 5 and above have no current equivalent.
            return kResultRecordNotUnderstood;
    }
    if (made == nullptr) {
        return kResultRecordNotUnderstood;
    }
    read.objects[index] = made;
    return result;
}

}  // namespace trellion
