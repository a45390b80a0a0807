/*
 * Builds the formatted text of single parts of an object, such as its name, its number with units
 * or its signed addend, and supplies the tables and callbacks that describe those parts.
 * objectPartOps picks the callbacks by the object's kind and falls back to a set that knows the
 * name alone. The value builders return a tree the caller owns, or null when building fails; an
 * undefined value is not a failure and gives a text of its own.
 */
#include "mathtext/references/kind_parts.h"

#include <cmath>

#include "core/text/string_groups.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

constexpr int kUndefinedItem = 3;
// Menu names of the parts, items of the property field labels.
constexpr std::int32_t kLabelItem = 0;
constexpr std::int32_t kValueItem = 1;
constexpr std::int32_t kAddendItem = 2;
constexpr std::int32_t kCalculationItem = 3;
constexpr std::int32_t kNameItem = 6;

constexpr PartRow kParameterParts[] = {
    {.part = kPartLabel, .group = kPropertyFieldLabelGroup, .item = kLabelItem},
    {.part = kPartValue, .group = kPropertyFieldLabelGroup, .item = kValueItem},
    {.part = kPartAddend, .group = kPropertyFieldLabelGroup, .item = kAddendItem},
};
constexpr PartRow kCalculationParts[] = {
    {.part = kPartLabel, .group = kPropertyFieldLabelGroup, .item = kLabelItem},
    {.part = kPartValue, .group = kPropertyFieldLabelGroup, .item = kValueItem},
    {.part = kPartAddend, .group = kPropertyFieldLabelGroup, .item = kAddendItem},
    {.part = kPartCalculation, .group = kPropertyFieldLabelGroup, .item = kCalculationItem},
};
constexpr PartRow kMeasurementParts[] = {
    {.part = kPartLabel, .group = kPropertyFieldLabelGroup, .item = kLabelItem},
    {.part = kPartValue, .group = kPropertyFieldLabelGroup, .item = kValueItem},
    {.part = kPartAddend, .group = kPropertyFieldLabelGroup, .item = kAddendItem},
    {.part = kPartName, .group = kPropertyFieldLabelGroup, .item = kNameItem},
};

// The sign goes in as text; the number fills slot A.
constexpr char kNegativeAddend[] = "<H<T' '><!103><T' '><%A>>";
constexpr char kPositiveAddend[] = "<H<T' + '><%A>>";

// N is deduced from the array, so a row added to a table reaches callers without a separate count
// to update. The rows have static storage and must not be freed.
template <std::size_t N>
const PartRow* tableOf(const PartRow (&rows)[N], int* count) {
    *count = static_cast<int>(N);
    return rows;
}

MfsNode* undefinedMfs() {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    // A failed row skips the string lookup, so both failures leave through the single null test
    // below.
    MfsNode* text = row != nullptr ? mfsTextFromStrings(kUndefinedItem, kValueAndUnitGroup) : nullptr;
    if (text == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    adoptMfsChild(row, text);
    return row;
}

MfsNode* namePartText(const GObj* obj, std::int32_t) {
    return objectNamePartMfs(obj);
}

std::int32_t nameCanonicalPart(const GObj*, std::int32_t) {
    return kPartName;
}

}  // namespace

// The style node carries the object's label style and is the parent the name is built under, so it
// is the root returned. If the name fails, freeing that root also releases whatever was already
// attached to it.
MfsNode* objectNamePartMfs(const GObj* obj) {
    MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
    if (style == nullptr) {
        return nullptr;
    }
    setMfsStyleValues(style, obj->labelStyle);
    if (buildObjectNameMfs(obj, style, kNoNounForm, false) == nullptr) {
        freeMfsTree(style);
        return nullptr;
    }
    return style;
}

const KindPartOps kNamePartOps{
    .table = nullptr,
    .options = nullptr,
    .text = namePartText,
    .canonical = nameCanonicalPart,
};

// Never gives null: a kind without a partOps entry and an entry that answers null for this object
// both end at the name-only set.
const KindPartOps* objectPartOps(const GObj* obj) {
    const auto partOps = kindClass(obj->kind).partOps;
    const KindPartOps* ops = partOps != nullptr ? partOps(obj) : nullptr;
    return ops != nullptr ? ops : &kNamePartOps;
}

const PartRow* parameterPartTable(int* count) {
    return tableOf(kParameterParts, count);
}

const PartRow* calculationPartTable(int* count) {
    return tableOf(kCalculationParts, count);
}

const PartRow* measurementPartTable(int* count) {
    return tableOf(kMeasurementParts, count);
}

// Folds several part codes into one, so that equal parts compare equal. Code 14 depends on the
// object: it gives kPartNumber for a parameter and kPartName otherwise. Codes without a case
// become kPartNumber, so an unknown code is not reported.
std::int32_t canonicalValuePart(std::int32_t part, bool parameter) {
    switch (part) {
        case 14:
            return parameter ? kPartNumber : kPartName;
        case 2:
        case kPartName:
            return kPartName;
        case 3:
        case kPartLabel:
            return kPartLabel;
        case 4:
        case kPartAddend:
            return kPartAddend;
        case kPartValueDisplay:
            return kPartValueDisplay;
        default:
            return kPartNumber;
    }
}

MfsNode* valueNumberPartMfs(double value, bool defined, int precision, int anglePower,
                            int lengthPower) {
    if (!defined) {
        return undefinedMfs();
    }
    MfsNode* row = newValueMfs(value, precision, false);
    // With both powers zero the number stands alone. Otherwise unitsMfs appends to the row itself,
    // so its result is needed only as a success test.
    if (row != nullptr && (anglePower != 0 || lengthPower != 0) &&
        unitsMfs(anglePower, lengthPower, row) == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    return row;
}

MfsNode* valueAddendPartMfs(double value, bool defined, int precision) {
    if (!defined) {
        return undefinedMfs();
    }
    // The number is built without its sign because the template writes it: -2.5 gives 2.5 in
    // kNegativeAddend, while 2.5 and 0 take kPositiveAddend.
    MfsNode* number = newValueMfs(std::fabs(value), precision, false);
    if (number == nullptr) {
        return nullptr;
    }
    // fillTemplateSlots takes over the number and frees it if the template did not use it, so a
    // failure needs no cleanup here.
    return fillTemplateSlots(number, value < 0 ? kNegativeAddend : kPositiveAddend);
}

}  // namespace trellion
