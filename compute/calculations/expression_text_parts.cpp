/*
 * Builds the pieces of a calculation's, parameter's or function's text that other texts embed, and
 * lists which pieces each sort of object offers. expressionPartMfs folds the requested number to a
 * canonical one, then branches on whether the object is a function, and either makes a tree or
 * hands out the object's own caption. The shared flag carries that difference to the caller, who
 * must copy a shared tree instead of freeing it.
 */
#include "compute/calculations/expression_text_parts.h"

#include <cmath>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/token_text.h"
#include "compute/measurements/measure_caption.h"
#include "compute/measurements/measurement.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kUndefinedItem = 3;
constexpr int kDataDefinitionItem = 61;
constexpr int kTokenDefinitionItem = 62;
constexpr char kNegativeAddend[] = "<H<T' '><!103><T' '><%A>>";
constexpr char kPositiveAddend[] = "<H<T' + '><%A>>";

constexpr TextPartRow kParameterParts[] = {
    {kLabelPart, kPropertyFieldLabelGroup, 0},
    {kDefaultPart, kPropertyFieldLabelGroup, 1},
    {kAddendPart, kPropertyFieldLabelGroup, 2},
};
constexpr TextPartRow kCalculationParts[] = {
    {kLabelPart, kPropertyFieldLabelGroup, 0},
    {kDefaultPart, kPropertyFieldLabelGroup, 1},
    {kAddendPart, kPropertyFieldLabelGroup, 2},
    {kCalculationPart, kPropertyFieldLabelGroup, 3},
};
constexpr TextPartRow kFunctionParts[] = {
    {kDefaultPart, kPropertyFieldLabelGroup, 5},
    {kLabelPart, kPropertyFieldLabelGroup, 0},
    {kCalculationPart, kPropertyFieldLabelGroup, 7},
    {kIndependentVariablePart, kPropertyFieldLabelGroup, 9},
    {kDependentVariablePart, kPropertyFieldLabelGroup, 10},
};

// The row count is deduced from the array, so rows can be added without a count to update. The
// returned pointer stays valid because the row arrays have static storage.
template <int N>
TextPartTable tableOf(const TextPartRow (&rows)[N]) {
    return {rows, N};
}

// Folds the numbers for value objects: 3 and 10 both give the label, 4 and 13 the addend, and
// unlisted numbers such as 0 give the value. A canonical result folds to itself, so folding twice
// changes nothing.
std::int32_t canonicalValuePart(const GObj* obj, std::int32_t part) {
    switch (part) {
        case 14:
            // For a calculation, part 14 is shown through its template name; a parameter's table
            // does not offer this part, so there the number falls back to the value.
            return isParameterKind(obj) ? kValuePart : kNamePart;
        case 2:
        case 11:
            return kNamePart;
        case 3:
        case 10:
            return kLabelPart;
        case 4:
        case 13:
            return kAddendPart;
        case kValueDisplayPart:
            return kValueDisplayPart;
        default:
            return kValuePart;
    }
}

// The same numbers mean other things for a function: 12 and 13, the value and the addend of a
// value object, both become the calculation. Unlisted numbers give 0, the function's whole text.
std::int32_t canonicalFunctionPart(std::int32_t part) {
    switch (part) {
        case 2:
        case 10:
            return kLabelPart;
        case 12:
        case 13:
        case 14:
            return kCalculationPart;
        case kValueDisplayPart:
        case kIndependentVariablePart:
        case kDependentVariablePart:
            return part;
        default:
            return kDefaultPart;
    }
}

// The value with its units, or "undefined"; the magnitude when asked.
MfsNode* valueWithUnits(const GObj* obj, bool magnitude) {
    const MeasureData& measure = measureData(obj);
    if (!measure.valueDefined) {
        return newMfsText(groupStringView(kValueAndUnitGroup, kUndefinedItem));
    }
    const double value = magnitude ? std::fabs(measure.value) : measure.value;
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* number = row != nullptr
                          ? newValueMfs(value, measure.precision, measure.piFractionEligible != 0)
                          : nullptr;
    if (number == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    // From here the number belongs to the row, so freeing the row on a later failure frees both.
    adoptMfsChild(row, number);
    // Units are added only when the powers do not conflict and at least one of them is nonzero; a
    // pure number stays without them.
    const UnitPowers powers = getMeasureUnitPowers(obj);
    if (powers.conflict == 0 && (powers.anglePower != 0 || powers.distancePower != 0) &&
        unitsMfs(powers.anglePower, powers.distancePower, row) == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    return row;
}

// The sign sits in the template, so the slot takes the magnitude: -2.5 picks the negative template
// around 2.5, and 2.5 gives " + 2.5". An undefined value takes the positive template, whatever
// number is still stored.
MfsNode* addendMfs(const GObj* obj) {
    const MeasureData& measure = measureData(obj);
    const bool negative = measure.valueDefined && measure.value < 0;
    return fillTemplateSlots(valueWithUnits(obj, true),
                             negative ? kNegativeAddend : kPositiveAddend);
}

MfsNode* valuePartMfs(const GObj* obj, std::int32_t part, bool* shared) {
    switch (part) {
        case kValueDisplayPart:
            *shared = true;
            // The measure keeps this tree, hence the shared flag; a caller that freed it would
            // leave the measure with a dangling pointer.
            return measureData(obj).caption;
        case kLabelPart:
            return objectLabelMfs(obj);
        case kNamePart:
            return measureTemplateNameMfs(obj);
        case kAddendPart:
            return addendMfs(obj);
        default:
            return valueWithUnits(obj, false);
    }
}

MfsNode* variableMfs(const GObj* obj, bool dependent) {
    const FunctionVariableNames names = getFunctionVariableNames(expressionData(obj).tokens.form);
    return italicizeMfs(newMfsText(dependent ? names.dependent : names.independent));
}

MfsNode* functionPartMfs(const GObj* obj, std::int32_t part, bool* shared) {
    switch (part) {
        case kLabelPart:
            return objectLabelMfs(obj);
        case kCalculationPart: {
            // Without tokens the function was defined from data and has no equation to show, so it
            // takes a different template.
            const int item = expressionData(obj).tokens.count > 0 ? kTokenDefinitionItem
                                                                  : kDataDefinitionItem;
            const std::u16string_view text = groupStringView(kToolMenuAndTemplateGroup, item);
            return parseTemplateFor(obj, objectPlaceholder, text.data(), text.size(),
                                    kMfsUtf16Encoding);
        }
        case kIndependentVariablePart:
            return variableMfs(obj, false);
        case kDependentVariablePart:
            return variableMfs(obj, true);
        default:
            *shared = true;
            return expressionData(obj).measure.caption;
    }
}

}  // namespace

TextPartTable expressionTextParts(const GObj* obj) {
    if (isFunctionObject(obj)) {
        return tableOf(kFunctionParts);
    }
    return isParameterKind(obj) ? tableOf(kParameterParts) : tableOf(kCalculationParts);
}

std::int32_t canonicalExpressionPart(const GObj* obj, std::int32_t part) {
    return isFunctionObject(obj) ? canonicalFunctionPart(part) : canonicalValuePart(obj, part);
}

MfsNode* expressionPartMfs(const GObj* obj, std::int32_t part, bool* shared) {
    *shared = false;
    const std::int32_t canonical = canonicalExpressionPart(obj, part);
    if (isFunctionObject(obj)) {
        return functionPartMfs(obj, canonical, shared);
    }
    return isValueObject(obj) ? valuePartMfs(obj, canonical, shared) : nullptr;
}

}  // namespace trellion
