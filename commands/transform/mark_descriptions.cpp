/*
 * Turns the marks held in the mark slots into formatted text trees, one for each requested kind.
 * describeTransformMark either describes the object of a single slot directly, or fills a template
 * from up to three slots: fromTemplate collects the objects first, and the markup parser then asks
 * for them one by one through the placeholder callback. Both routes end in describeObject, so an
 * object reads the same alone and inside a template. An empty slot gives null on either route,
 * never a half-filled text.
 */
#include "commands/transform/mark_descriptions.h"

#include <array>
#include <initializer_list>

#include "core/text/string_groups.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// Templates of string group 17.
constexpr int kTemplateGroup = 17;
constexpr int kCentreTemplate = 30;
constexpr int kThreePointAngleTemplate = 31;
constexpr int kSegmentRatioTemplate = 32;
constexpr int kPointRatioTemplate = 33;

// A measured value reads as its value, anything else by its name.
MfsNode* describeObject(const GObj* obj, MfsNode* parent) {
    if (genusIsA(obj->genus, genus::UniMeasure)) return valueObjectNameMfs(obj, parent);
    return buildObjectNameMfs(obj, parent, kNoNounForm, true);
}

// The parser sees only the base options; the callback casts back to reach the objects, so it must
// be installed on nothing but this type. Entries beyond the slots given stay null.
struct SlotObjects : MfsParseOptions {
    std::array<const GObj*, 3> objects{};
};

// "%1" to "%3" name the template's objects.
int slotObjectPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                          MfsParseOptions* options) {
    *node = nullptr;
    const auto& slots = *static_cast<SlotObjects*>(options);
    // For "%2" the name is the single character 2, which gives index 1. With only one slot filled
    // that entry is null, and the next test makes it a syntax error too.
    if (count != 1 || name[0] < u'1' || name[0] > u'3') return kMfsParseSyntaxError;
    const GObj* obj = slots.objects[static_cast<std::size_t>(name[0] - u'1')];
    if (obj == nullptr) return kMfsParseSyntaxError;
    *node = describeObject(obj, parent);
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

// The template over the objects of the slots, in order; null when one is not set.
MfsNode* fromTemplate(int item, std::initializer_list<int> slots) {
    SlotObjects options;
    options.placeholder = slotObjectPlaceholder;
    std::size_t i = 0;
    for (int slot : slots) {
        const GObj* obj = markSlotObject(slot);
        if (obj == nullptr) return nullptr;
        options.objects[i++] = obj;
    }
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(&options, &tree, groupStringView(kTemplateGroup, item)) != kMfsParseOk) {
        // The tree starts as null and is freed on failure, so nothing the parser had built by then
        // is left over.
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

MfsNode* fromSlot(int slot) {
    const GObj* obj = markSlotObject(slot);
    return obj != nullptr ? describeObject(obj, nullptr) : nullptr;
}

}  // namespace

MfsNode* describeTransformMark(int type) {
    using namespace mark_description;
    switch (type) {
        case VectorHead:
            return fromSlot(3);
        case VectorTail:
            return fromSlot(kMarkVectorEnd);
        case Angle:
            // A measurement wins over a marker, and the three points are tried only when both of
            // those slots are empty.
            if (markSlotObject(kMarkAngleMeasure) != nullptr) return fromSlot(kMarkAngleMeasure);
            if (markSlotObject(kMarkAngleMarker) != nullptr) return fromSlot(kMarkAngleMarker);
            return fromTemplate(kThreePointAngleTemplate, {8, 7, 6});
        case Ratio:
            if (markSlotObject(kMarkRatioMeasure) != nullptr) return fromSlot(kMarkRatioMeasure);
            if (isMarkGroupValid(kMarkSegmentRatio)) return fromTemplate(kSegmentRatioTemplate, {17, 16});
            // No group test is needed for this last choice, since an empty slot among the three
            // already makes fromTemplate answer null.
            return fromTemplate(kPointRatioTemplate, {21, 20, 19});
        case FirstDistance:
            return fromSlot(kMarkFirstDistance);
        case SecondDistance:
            return fromSlot(kMarkSecondDistance);
        case Centre:
            return fromTemplate(kCentreTemplate, {kMarkCentre});
        default:
            return nullptr;
    }
}

}  // namespace trellion
