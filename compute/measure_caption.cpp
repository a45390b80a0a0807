/*
 * Builds the caption of a calculated value as a text tree and keeps its value current. The build
 * parses a short markup whose placeholders call back into this code; some of them parse further
 * markup with the same options, so the tree grows by recursion. The parts that change later are
 * remembered in a list of display slots, which must be installed on the object before parsing
 * starts. A refresh rebuilds the tree when it is missing or its units are outdated, and then
 * writes the value through the slots.
 */
#include "compute/measure_caption.h"

#include <cstring>
#include <string_view>

#include "compute/expression_object.h"
#include "compute/measurement.h"
#include "compute/number_literal.h"
#include "compute/token_text.h"
#include "core/list_arena.h"
#include "core/string_groups.h"
#include "mathtext/mfs_choice.h"
#include "mathtext/mfs_markup.h"
#include "mathtext/mfs_text_run.h"
#include "mathtext/mfs_tree.h"
#include "mathtext/number_format.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kUndefinedItem = 3;
// The length unit's number is added to this, so unit 1 reads item 11, " cm".
constexpr int kDistanceSuffixItem = 10;  // " pixels", " cm", " in."
constexpr int kAngleSuffixItem = 13;     // " radians", "°", "°"
constexpr char16_t kSquared = u'\u00B2';

// The parser hands the options back to the placeholder callback, which casts them to this type to
// find its object. A parse that uses captionPlaceholder must therefore be given a CaptionOptions.
struct CaptionOptions : MfsParseOptions {
    GObj* target = nullptr;
};

// Null means that the part has not been made. The slots point into the caption tree, so they are
// valid only as long as that tree is.
MfsNode* slotNode(const GObj* obj, int slot) {
    return reinterpret_cast<MfsNode*>(listItem(measureData(obj).displaySlots, slot));
}

void storeSlot(GObj* obj, int slot, MfsNode* node) {
    int count = 0;
    ListItem* items = listItems(measureData(obj).displaySlots, &count);
    // A missing list or a slot past its end is passed over without an error.
    if (items != nullptr && slot < count) {
        items[slot] = reinterpret_cast<ListItem>(node);
    }
}

// Conflicting powers count as no units, as do two powers of 0, which belong to a plain number.
bool hasUnits(const UnitPowers& powers) {
    return powers.conflict == 0 && (powers.anglePower != 0 || powers.distancePower != 0);
}

// A null node is taken as a failed allocation, so makers can be passed in directly. `node` is set
// only on success, and without a parent the caller is left holding the new node.
int attach(MfsNode* made, MfsNode** node, MfsNode* parent) {
    if (made == nullptr) {
        return kMfsParseNoMemory;
    }
    if (parent != nullptr) {
        appendMfsChild(parent, made);
    }
    *node = made;
    return kMfsParseOk;
}

MfsNode* textNode(std::u16string_view text) {
    return newMfsText(nullptr, text.data(), static_cast<std::int32_t>(text.size()));
}

std::u16string labelText(const GObj* obj) {
    const ObjectLabel& label = obj->label;
    // Text on the heap has a length; inline text ends at a zero or, when it fills the array, at
    // the array's end.
    if (label.textLength > 0) {
        return {label.heapText, label.textLength};
    }
    std::u16string text;
    for (char16_t c : label.inlineText) {
        if (c == 0) {
            break;
        }
        text += c;
    }
    return text;
}

// The units of a value with these powers: the distance unit's or the angle
// unit's suffix, squared for an area.
std::u16string unitText(const UnitPowers& powers) {
    const DisplayUnits& units = displayUnits();
    if (powers.anglePower == 1 && powers.distancePower == 0) {
        return std::u16string(groupStringView(kValueAndUnitGroup, kAngleSuffixItem + units.angleUnit));
    }
    std::u16string text(groupStringView(kValueAndUnitGroup, kDistanceSuffixItem + units.lengthUnit));
    // With length unit 1 an area ends in " cm²".
    if (powers.distancePower == 2 && powers.anglePower == 0) {
        text += kSquared;
    }
    return text;
}

// Byte markup parsed with the same options, so its placeholders come back here.
int parseNested(const char* markup, MfsNode** node, MfsNode* parent, MfsParseOptions* options) {
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(options, &tree, markup, std::strlen(markup));
    // A tolerated result goes on with the tree and is handed up, so the outer parse still learns
    // of it.
    if (result > kMfsParseTolerated) {
        return result;
    }
    attach(tree, node, parent);
    return result;
}

int namePart(GObj* obj, MfsNode** node, MfsNode* parent) {
    const MeasureData& measure = measureData(obj);
    switch (measure.nameMode) {
        case kNameFromTemplate:
            return attach(textNode(calculationToPlainText(obj)), node, parent);
        case kNoName:
            return attach(newMfsNode(kMfsEmpty, nullptr, 0), node, parent);
        case kCustomName:
            // The name is copied because the caption's tree is freed at the next rebuild, and the
            // custom name has to outlive it.
            return attach(measure.customName != nullptr ? copyMfsTree(measure.customName)
                                                        : newMfsNode(kMfsEmpty, nullptr, 0),
                          node, parent);
        case kCurrentLabel:
            return attach(textNode(labelText(obj)), node, parent);
        default:
            return kMfsParseSyntaxError;
    }
}

// Remembers a part in its slot once it is made.
int stored(GObj* obj, int slot, int result, MfsNode* const* node) {
    if (result <= kMfsParseTolerated) {
        storeSlot(obj, slot, *node);
    }
    return result;
}

// The codes nest: "C" opens the group with "=", "V" and perhaps "u", and "u" opens "U". The
// remaining codes make their nodes directly, which ends the recursion.
int captionPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                       MfsParseOptions* options) {
    GObj* obj = static_cast<CaptionOptions*>(options)->target;
    const std::u16string_view code(name, static_cast<std::size_t>(count));
    const UnitPowers powers = getMeasureUnitPowers(obj);
    if (code == u"=") {
        return attach(measureData(obj).nameMode == kNoName ? newMfsNode(kMfsEmpty, nullptr, 0)
                                                           : textNode(u" = "),
                      node, parent);
    }
    if (code == u"C") {
        // Without units the group has no "u", so the unit slot stays empty. The refresh relies on
        // this to tell whether a change of units alters the text.
        const char* group = hasUnits(powers) ? "<?1<H<%=><%V><%u>>>" : "<?1<H<%=><%V>>>";
        const int result = parseNested(group, node, parent, options);
        return stored(obj, kCaptionValueGroupSlot, result, node);
    }
    if (code == u"N") {
        const int result = namePart(obj, node, parent);
        return stored(obj, kCaptionNameSlot, result, node);
    }
    if (code == u"U") {
        return attach(textNode(unitText(powers)), node, parent);
    }
    if (code == u"u") {
        // The units sit in a choice of their own so that showUnitPart can switch them off without
        // a rebuild.
        const int result = parseNested("<?1<%U>>", node, parent, options);
        return stored(obj, kCaptionUnitSlot, result, node);
    }
    if (code == u"V") {
        return newValueTextNode(parent, node, measureData(obj).displaySlots, kCaptionValueSlot)
                   ? kMfsParseOk
                   : kMfsParseNoMemory;
    }
    return kMfsParseSyntaxError;
}

// Shows (1) or hides (0) the unit part.
void showUnitPart(GObj* obj, int choice) {
    if (MfsNode* unit = slotNode(obj, kCaptionUnitSlot)) {
        std::int32_t current = 0;
        getMfsChoice(unit, &current);
        if (current != choice) {
            setMfsChoice(unit, choice);
        }
    }
}

}  // namespace

std::u16string calculationToPlainText(const GObj* obj) {
    const CalcTokens& row = expressionData(obj).tokens;
    std::u16string text;
    for (int i = 0; i < row.count; ++i) {
        const ExprToken token = row.tokens[i];
        const int c = tokenClass(token);
        if (c == kClassReference || c == kClassCall) {
            // The token carries an index into the object's parents; a null parent adds no name.
            const GObj* parent = listPointer<GObj>(obj->parents, tokenIndex(token));
            const std::u16string name = parent != nullptr ? labelText(parent) : std::u16string();
            const bool bracket =
                c == kClassReference &&
                nameNeedsParentheses(name.data(), static_cast<int>(name.size()));
            text += bracket ? u"(" + name + u")" : name;
            if (c == kClassCall) {
                // A call adds its opening parenthesis here, and no closing one.
                text += u'(';
            }
        } else if (token == kTokenVariable) {
            text += getFunctionVariableNames(row.form).independent;
        } else {
            bool named = false;
            text += tokenToText(token, true, &named);
        }
    }
    return text;
}

bool buildMeasureCaption(GObj* obj) {
    MeasureData& measure = measureData(obj);
    // The flag is up for the whole build, so each way out has to clear it.
    measure.building = 1;
    ListRef slots = 0;
    if (newListWithCount(kCaptionSlotCount, &slots, kCaptionSlotCount) == 0) {
        measure.building = 0;
        return false;
    }
    int count = 0;
    ListItem* items = listItems(slots, &count);
    // An empty slot has to read as null, since that is how the other functions see that a part is
    // missing.
    for (int i = 0; i < count; ++i) {
        items[i] = 0;
    }
    ListRef old = measure.displaySlots;
    // Installed before the parse because the callbacks store their nodes through the object's own
    // slot list.
    measure.displaySlots = slots;
    CaptionOptions options;
    options.target = obj;
    options.placeholder = captionPlaceholder;
    options.encoding = kMfsDefault8BitEncoding;
    MfsNode* tree = nullptr;
    const char* markup = "<H<%N><%1xC>>";
    if (parseMfsMarkup(&options, &tree, markup, std::strlen(markup)) > kMfsParseTolerated) {
        // The old slots belong to the old tree, which is still the caption, so they return
        // together.
        measure.displaySlots = old;
        freeList(&slots);
        measure.building = 0;
        return false;
    }
    freeList(&old);
    freeMfsTree(measure.caption);
    measure.caption = tree;
    const DisplayUnits& units = displayUnits();
    measure.distanceUnitAtBuild = units.lengthUnit;
    measure.angleUnitAtBuild = units.angleUnit;
    const UnitPowers powers = getMeasureUnitPowers(obj);
    // Fractions of π are for plain angles in angle unit 0, radians: angle power 1 with distance
    // power 0.
    measure.piFractionEligible = units.angleUnit == 0 && powers.conflict == 0 &&
                                 powers.anglePower == 1 && powers.distancePower == 0;
    measure.building = 0;
    return true;
}

void refreshMeasureCaption(GObj* obj) {
    MeasureData& measure = measureData(obj);
    const DisplayUnits& units = displayUnits();
    const bool unitsChanged = measure.distanceUnitAtBuild != units.lengthUnit ||
                              measure.angleUnitAtBuild != units.angleUnit;
    // The unit text is fixed in the tree at build time, so a change of units needs a new tree, but
    // only where a unit part exists.
    if (slotNode(obj, kCaptionNameSlot) == nullptr ||
        (unitsChanged && slotNode(obj, kCaptionUnitSlot) != nullptr)) {
        buildMeasureCaption(obj);
    } else if (unitsChanged) {
        // Recording the units here keeps the next refresh from seeing the same change again.
        measure.distanceUnitAtBuild = units.lengthUnit;
        measure.angleUnitAtBuild = units.angleUnit;
    }
    // Still no name part means that the build failed and there was no earlier caption to fall back
    // on. The caption stays marked as stale.
    if (slotNode(obj, kCaptionNameSlot) == nullptr) {
        measure.stale |= 1;
        return;
    }
    if (!measure.valueDefined) {
        const std::u16string_view undefined = groupStringView(kValueAndUnitGroup, kUndefinedItem);
        setValueDisplayText(measure.displaySlots, undefined.data(),
                            static_cast<std::int32_t>(undefined.size()));
        showUnitPart(obj, 0);
    } else {
        PiFraction fraction;
        // The tests run in this order because the fraction is filled in by the second and used by
        // the third. If one fails, the value is written as a number.
        if (measure.piFractionEligible && findPiFraction(measure.value, &fraction) &&
            setValueMfsPiFraction(measure.displaySlots, kCaptionValueSlot, fraction.numerator,
                                  fraction.denominator, fraction.negative)) {
            measure.piFractionShown = 1;
        } else {
            measure.piFractionShown = 0;
            setValueMfsNumber(measure.displaySlots, measure.value, kCaptionValueSlot,
                              measure.precision, kPlainNumber);
        }
        // An earlier undefined value may have hidden the units, so they are switched on again.
        showUnitPart(obj, 1);
    }
    measure.stale = 0;
}

}  // namespace trellion
