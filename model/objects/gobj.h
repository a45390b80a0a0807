// The object record: a common head that every object of a sketch shares,
// followed by the data of its kind (see gobjKindData).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "model/objects/object_kind.h"
#include "model/objects/object_label.h"

namespace trellion {

struct DragPlanRec;
struct GObj;
struct IntersectionCacheEntry;
struct ListenerEntry;

// Line widths, line patterns and point sizes as the style word holds them.
enum LineWidth : std::int32_t { kHairline = 0, kThinLine = 1, kMediumLine = 2, kThickLine = 3 };
enum LinePattern : std::int32_t { kDottedLine = 0, kDashedLine = 1, kSolidLine = 2 };
enum PointSize : std::int32_t { kDotPoint = 0, kSmallPoint = 1, kMediumPoint = 2, kLargePoint = 3 };

// Hidden states: every value other than kShown keeps an object from drawing,
// hit testing and bounds.
inline constexpr std::int32_t kShown = 0;
inline constexpr std::int32_t kHiddenByUser = 1;
inline constexpr std::int32_t kHiddenAsFirstParent = 4;

inline constexpr std::int32_t kLayerOrderUnset = -999999;
inline constexpr std::int32_t kFramePerimeter = 0x1;

// Mark bits: membership of the sketch's six mark sets, and the flag of an
// object that sits in a mark slot.
inline constexpr std::uint32_t kMarkSetBits = 0x3f;
inline constexpr std::uint32_t kInMarkSlot = 0x8000;
// A caption being edited may refer to the object.
inline constexpr std::uint32_t kReferenceableMark = 0x10000;
// Its dependents' labels are being made again: its own is not, meanwhile.
inline constexpr std::uint32_t kRelabellingMark = 0x40000;

inline constexpr std::int16_t kHighlighted = 0x1;

// An object's colour: red in the low byte, then green, then blue; the high
// byte is 0. There is no "none" value.
using GObjColor = std::uint32_t;

// The first twelve fields of every object. A creation template carries
// exactly these.
struct GObjHead {
    std::int32_t constraint = 0;
    std::int32_t traced = 0;
    std::int32_t hidden = kShown;
    KindId kind = kind::Text;
    std::int32_t genus = 0;
    std::int32_t layerOrder = kLayerOrderUnset;
    float opacity = 1.0f;
    std::int32_t lineWidth = kThinLine;
    std::int32_t linePattern = kSolidLine;
    std::int32_t pointSize = kSmallPoint;
    std::int32_t frameFlags = 0;
    GObjColor color = 0;
};

// Offset and size of the label box in pixels; a negative width means the
// label was not measured yet.
struct LabelBox {
    std::int16_t offsetX;
    std::int16_t offsetY;
    std::int16_t width;
    std::int16_t height;
};

// The link value of an object that is in no chain, ring or selection. It is
// only ever compared, never followed.
inline GObj* const kUnlinked = reinterpret_cast<GObj*>(~std::uintptr_t{0});

// Not a given of a custom tool.
inline constexpr std::int32_t kNotAGiven = -1;

// What only some objects need, and only some of the time: an object record
// carries a pointer to it, made on first use (gobjSide) and freed with the
// object, so that every object's record stays small. Readers go through the
// accessors below, which answer the defaults while there is none.
struct GObjSide {
    DragPlanRec* dragPlan = nullptr;
    IntersectionCacheEntry* intersectionCache = nullptr;
    ListenerEntry* listeners = nullptr;
    // The object that took this one's place when a merge took it out.
    GObj* replacement = nullptr;
    // Chain of the motion frame under way: null at its end, kUnlinked while
    // the object is not in it.
    GObj* motionLink = kUnlinked;
    std::int32_t givenIndex = kNotAGiven;
    // Placed by default at `defaultPlace` before its text was laid out: the
    // next redraw request fits the laid-out box into the shown window, unless
    // it was put elsewhere meanwhile.
    bool fitsWhenLaidOut = false;
    Point16 defaultPlace{0, 0};
};

// The fields are ordered so that the record has no padding and the small
// flags are 16-bit: every kind's record then falls on a smaller heap block.
struct GObj : GObjHead {
    ObjectLabel label;
    MfsTextStyle labelStyle;
    LabelBox labelBox;
    std::int16_t highlightBits;
    // Object chain in construction order; kUnlinked while not in a sketch.
    GObj* previous;
    GObj* next;
    // Selection chain: kUnlinked when not selected, null for the last one.
    GObj* nextSelected;
    // Scratch chains of propagation, selection copies and undo.
    GObj* chainLink;
    // The drawing ring of the object's layer; kUnlinked while not in a ring.
    GObj* ringPrevious;
    GObj* ringNext;
    // The fields few objects ever use; null until one of them is first set.
    GObjSide* side;
    Rect16 screenBox;
    Rect16 extentBox;
    ListRef parents;
    ListRef children;
    ListRef constructionData;
    std::uint32_t markBits;
    std::int32_t computeCount;
    // Marks of one walk (propagation, searches), from the sketch's counter.
    std::int32_t visitStamp;
    // The object's place in construction order as renumbering last left it;
    // kept apart from the marks so a walk between renumbering and reordering
    // cannot disturb it.
    std::int32_t chainPosition;
    std::int32_t defined;
    std::int16_t preview;
    std::int16_t selectable;
    std::int16_t sharesKindData;
    std::int16_t motionState;
};

inline bool isInSketchChain(const GObj& obj) {
    return obj.next != kUnlinked;
}
inline bool isSelectedGObj(const GObj& obj) {
    return obj.nextSelected != kUnlinked;
}
inline bool isInLayerRing(const GObj& obj) {
    return obj.ringNext != kUnlinked;
}

inline GObj* motionLinkOf(const GObj& obj) {
    return obj.side != nullptr ? obj.side->motionLink : kUnlinked;
}
inline std::int32_t givenIndexOf(const GObj& obj) {
    return obj.side != nullptr ? obj.side->givenIndex : kNotAGiven;
}
inline DragPlanRec* dragPlanOf(const GObj& obj) {
    return obj.side != nullptr ? obj.side->dragPlan : nullptr;
}
inline IntersectionCacheEntry* intersectionCacheOf(const GObj& obj) {
    return obj.side != nullptr ? obj.side->intersectionCache : nullptr;
}
inline GObj* replacementOf(const GObj& obj) {
    return obj.side != nullptr ? obj.side->replacement : nullptr;
}

// The object's side record, made on first use.
GObjSide& gobjSide(GObj* obj);

// The kind's own data, which starts right after the head. T is a plain
// record; the kind's record size (KindClass slot 1) covers it.
template <typename T>
T* gobjKindData(GObj* obj) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(alignof(T) <= alignof(GObj));
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(obj) + sizeof(GObj));
}
template <typename T>
const T* gobjKindData(const GObj* obj) {
    return gobjKindData<T>(const_cast<GObj*>(obj));
}

}  // namespace trellion
