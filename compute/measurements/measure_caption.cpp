/*
 * Builds and refreshes the caption of a measurement, calculation or parameter: name, equals sign,
 * value and units. A build parses nested markup through placeholder callbacks, which record the
 * parts in display slots on the object; a refresh then rewrites the value through those slots and
 * rebuilds only when the caption is missing or its units are outdated. Names can come from
 * templates, which have placeholder codes of their own for prefixes and separators. After the
 * value is written, the refresh marks the value group, lays the object out, and gives a rebuilt
 * caption its style and editing state.
 */
#include "compute/measurements/measure_caption.h"

#include <cstring>
#include <string_view>

#include "compute/calculations/expression_object.h"
#include "compute/measurements/measurement.h"
#include "compute/measurements/value_text_slots.h"
#include "compute/parameters/parameters.h"
#include "compute/parameters/value_box_hooks.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/object_text_styles.h"
#include "mathtext/layout/batch_measuring.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/value_box_node.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr int kUndefinedItem = 3;
constexpr int kMeasurePrefixItem = 1;
constexpr int kShortMeasurePrefixItem = 2;
// The "C" code in this markup opens one of the two group strings below, and the "u" code in the
// first of them opens kUnitPart.
constexpr const char kCaptionMarkup[] = "<H<%N><%1xC>>";
constexpr const char kGroupWithUnits[] = "<?1<H<%=><%V><%u>>>";
constexpr const char kGroupWithoutUnits[] = "<?1<H<%=><%V>>>";
constexpr const char kUnitPart[] = "<?1<%U>>";

// The caption's own placeholders; everything else is an ordinary object code.
struct CaptionOptions : ObjectTemplateOptions {
    // The same object as the inherited `object`, held here so that the callback can store into its
    // slots.
    GObj* target = nullptr;
};

// Null stands for a part that was not made, such as the units of a plain number.
MfsNode* slotNode(const GObj* obj, int slot) {
    return listPointer<MfsNode>(measureData(obj).displaySlots, slot);
}

void storeSlot(GObj* obj, int slot, MfsNode* node) {
    int count = 0;
    ListItem* items = listItems(measureData(obj).displaySlots, &count);
    // A slot beyond the list is skipped silently.
    if (items != nullptr && slot < count) {
        items[slot] = listItemOf(node);
    }
}

bool hasUnits(const UnitPowers& powers) {
    // With conflicting powers no unit can be named, so the value is shown bare.
    return powers.conflict == 0 && (powers.anglePower != 0 || powers.distancePower != 0);
}

// Takes the result of a node maker as it comes: null becomes the out-of-memory code, and `node` is
// then left unset.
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

MfsNode* emptyNode() {
    return newMfsNode(kMfsEmpty, nullptr, 0);
}

// Byte markup parsed with the same options, so its placeholders come back here.
int parseNested(const char* markup, MfsNode** node, MfsNode* parent, MfsParseOptions* options) {
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(options, &tree, markup, std::strlen(markup));
    // Results up to kMfsParseTolerated still carry a usable tree; worse ones return before
    // anything is attached.
    if (result > kMfsParseTolerated) {
        return result;
    }
    attach(tree, node, parent);
    return result;
}

// A given of the custom tool being applied is named by its label.
bool namedAsGiven(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    // The index has to lie within the sketch's givens: with a count of 3, index 2 passes and index
    // 3 does not.
    return givenIndexOf(*obj) != kNotAGiven && sketch != nullptr && givenIndexOf(*obj) >= 0 &&
           givenIndexOf(*obj) < sketch->toolGivenCount;
}

// Remembers a part in its slot once it is made.
int stored(GObj* obj, int slot, int result, MfsNode* const* node) {
    if (result <= kMfsParseTolerated) {
        storeSlot(obj, slot, *node);
    }
    return result;
}

// The value text; a parameter with an edit box holds it in a value box, under
// a row so that the value's alternatives are measured with it.
int valuePart(GObj* obj, MfsNode** node, MfsNode* parent) {
    const ListRef slots = measureData(obj).displaySlots;
    if (!hasValueEditBox(obj)) {
        return newValueTextNode(parent, node, slots, kCaptionValueSlot) ? kMfsParseOk
                                                                        : kMfsParseNoMemory;
    }
    MfsNode* box = newValueBoxNode(nullptr);
    // The row hangs under the box from the start, so freeing the box frees the row and the text
    // with it.
    MfsNode* row = box != nullptr ? newMfsNode(kMfsRow, box, 0) : nullptr;
    MfsNode* text = nullptr;
    if (row == nullptr || !newValueTextNode(row, &text, slots, kCaptionValueSlot)) {
        // Cleared before the box is freed, so that the slot cannot go on pointing at a text node
        // that is gone.
        storeSlot(obj, kCaptionValueSlot, nullptr);
        freeMfsTree(box);
        return kMfsParseNoMemory;
    }
    storeSlot(obj, kCaptionValueBoxSlot, box);
    return attach(box, node, parent);
}

// Called by the parser for each code in the caption's markup. "C" and "u" parse further markup
// that returns here. Codes that are not the caption's own go on to objectPlaceholder instead of
// failing.
int captionPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                       MfsParseOptions* options) {
    GObj* obj = static_cast<CaptionOptions*>(options)->target;
    const std::u16string_view code(name, static_cast<std::size_t>(count));
    if (code == u"=") {
        return attach(measureData(obj).nameMode == kNoName ? emptyNode() : newMfsText(u" = "),
                      node, parent);
    }
    if (code == u"C") {
        // The choice is made at build time; without units the unit slot stays empty, and
        // showUnitPart then does nothing.
        const char* group = hasUnits(getMeasureUnitPowers(obj)) ? kGroupWithUnits
                                                                 : kGroupWithoutUnits;
        const int result = parseNested(group, node, parent, options);
        return stored(obj, kCaptionValueGroupSlot, result, node);
    }
    if (code == u"N") {
        // The name gets a row of its own, so that one node can stand for it in the slot whatever
        // measureNameMfs puts inside. The row joins the parent only after that succeeds, which is
        // why a failure frees it here.
        MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
        if (row == nullptr) {
            return kMfsParseNoMemory;
        }
        const int result = measureNameMfs(obj, row);
        if (result > kMfsParseTolerated) {
            freeMfsTree(row);
            return result;
        }
        attach(row, node, parent);
        return stored(obj, kCaptionNameSlot, result, node);
    }
    if (code == u"U") {
        const UnitPowers powers = getMeasureUnitPowers(obj);
        return attach(unitsMfs(powers.anglePower, powers.distancePower, nullptr), node, parent);
    }
    if (code == u"u") {
        const int result = parseNested(kUnitPart, node, parent, options);
        return stored(obj, kCaptionUnitSlot, result, node);
    }
    if (code == u"V") {
        return valuePart(obj, node, parent);
    }
    return objectPlaceholder(node, name, count, parent, options);
}

// The object a template digit names: 0 the measurement, 1 to 9 its parents.
GObj* objectByDigit(const GObj* obj, char16_t digit) {
    if (digit == u'0') {
        return const_cast<GObj*>(obj);
    }
    if (digit < u'1' || digit > u'9') {
        return nullptr;
    }
    int count = 0;
    ListItem* items = listItems(obj->parents, &count);
    // Digit 1 is the first parent, at index 0. A digit beyond the parents, such as 3 with two of
    // them, gives null.
    const int index = digit - u'1';
    return index < count ? reinterpret_cast<GObj*>(items[index]) : nullptr;
}

bool allDigits(std::u16string_view code) {
    for (char16_t c : code) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    // Empty text is not a run of digits, so a lone "-" is not taken for a separator code.
    return !code.empty();
}

// "|" between the names of consecutive parents when their labels could run
// together.
MfsNode* parentSeparator(const GObj* obj, std::u16string_view digits) {
    // The digits are compared in neighbouring pairs: "123" tests parents 1 and 2, then 2 and 3.
    // One pair that needs it is enough for the bar, and a single digit has no pair and gives the
    // empty node.
    for (std::size_t i = 1; i < digits.size(); ++i) {
        GObj* a = objectByDigit(obj, digits[i - 1]);
        GObj* b = objectByDigit(obj, digits[i]);
        if (a != nullptr && b != nullptr && labelsNotBothSimple(a, b)) {
            return newMfsText(u"|");
        }
    }
    return emptyNode();
}

// Labels that start with a Greek or lower-case letter take no prefix; one
// that starts with the angle sign does.
bool labelTakesPrefix(const GObj* named) {
    // Origin level 2 settles the matter for objects of every kind; the tests on the first letter
    // apply to angle markers alone.
    if (named->label.originLevel == 2) {
        return true;
    }
    if (named->kind != kind::AngleMarker) {
        return false;
    }
    const std::u16string_view text = objectLabelText(named);
    if (text.empty()) {
        return false;
    }
    const char16_t first = text[0];
    if (first == u'\u2220') {
        return true;
    }
    const bool greek = first >= 0x0370 && first <= 0x03FF;
    const bool lower = first >= u'a' && first <= u'z';
    // A marker labelled "ABC" takes the prefix, while "abc" and "α" do not.
    return !greek && !lower;
}

// Declared ahead because it and measurementPrefix call each other: "M12" goes to the prefix code,
// which sends "12" back here.
int measureTemplatePlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                               MfsParseOptions* options);

// "M" or "m": the measurement prefix ("m " or "m"); with more text, that text
// as an object placeholder, behind the prefix when the named object's label
// takes one.
int measurementPrefix(MfsNode** node, std::u16string_view code, MfsNode* parent,
                      MfsParseOptions* options) {
    const GObj* obj = static_cast<ObjectTemplateOptions*>(options)->object;
    const int item = code[0] == u'M' ? kMeasurePrefixItem : kShortMeasurePrefixItem;
    // Made on demand, so that a name that takes no prefix allocates nothing for one.
    const auto prefix = [item]() {
        return italicizeMfs(newMfsText(groupStringView(kValueAndUnitGroup, item)));
    };
    if (code.size() == 1) {
        *node = prefix();
        return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
    }
    const std::u16string_view rest = code.substr(1);
    MfsNode* named = nullptr;
    const int result = measureTemplatePlaceholder(&named, rest.data(),
                                                  static_cast<int>(rest.size()), parent, options);
    if (result > kMfsParseTolerated || named == nullptr) {
        *node = named;
        return result;
    }
    // The last character names the object, as in a run of digits. If it is no digit there is no
    // target, and the text stays without a prefix.
    const GObj* target = objectByDigit(obj, rest.back());
    if (target == nullptr || !labelTakesPrefix(target)) {
        *node = named;
        return result;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* before = row != nullptr ? prefix() : nullptr;
    if (before == nullptr) {
        // The row and the name are not linked yet, so each has to be freed by itself.
        freeMfsTree(row);
        freeMfsTree(named);
        return kMfsParseNoMemory;
    }
    appendMfsChild(row, before);
    appendMfsChild(row, named);
    *node = row;
    return result;
}

// The codes measurement templates add to the ordinary object placeholders:
// parent separators, measurement prefixes and runs of digits (the last
// one names the object).
int measureTemplatePlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                               MfsParseOptions* options) {
    const std::u16string_view code(name, static_cast<std::size_t>(count));
    const GObj* obj = static_cast<ObjectTemplateOptions*>(options)->object;
    // This test comes before the other codes, with the minus sign cut off: "-12" asks about
    // parents 1 and 2.
    if (!code.empty() && code[0] == u'-' && allDigits(code.substr(1))) {
        *node = parentSeparator(obj, code.substr(1));
        return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
    }
    if (!code.empty() && (code[0] == u'M' || code[0] == u'm')) {
        return measurementPrefix(node, code, parent, options);
    }
    if (code.size() > 1 && allDigits(code)) {
        // Only the last character is passed on, so "12" is handled as "2".
        return objectPlaceholder(node, name + count - 1, 1, parent, options);
    }
    return objectPlaceholder(node, name, count, parent, options);
}

// Shows (1) or hides (0) the unit part.
void showUnitPart(GObj* obj, std::int32_t choice) {
    if (MfsNode* unit = slotNode(obj, kCaptionUnitSlot)) {
        std::int32_t current = 0;
        getMfsChoice(unit, &current);
        // The choice is set only when it differs, which leaves an unchanged unit part untouched.
        if (current != choice) {
            setMfsChoice(unit, choice);
        }
    }
}

// Remembers the units that the caption now reflects; refreshMeasureCaption compares them with the
// current ones to detect a change.
void recordUnits(MeasureData& measure) {
    const DisplayUnits& units = displayUnits();
    measure.distanceUnitAtBuild = units.lengthUnit;
    measure.angleUnitAtBuild = units.angleUnit;
}

}  // namespace

void markValueGroupForLayout(GObj* obj) {
    MfsNode* group = slotNode(obj, kCaptionValueGroupSlot);
    const MfsNode* shown = group != nullptr ? getMfsChoice(group, nullptr) : nullptr;
    // The group is marked only when its shown alternative is not in the measured state, so a value
    // that needs no new layout causes none.
    if (shown != nullptr && shown->dirty != kMfsMeasured) {
        markMfsDirty(group);
    }
}

MfsNode* measureTemplateNameMfs(const GObj* obj) {
    const std::u16string_view text =
        groupStringView(kMeasureCaptionGroup, measureData(obj).captionTemplate);
    // Templates that name no item leave the value without a name.
    if (text.empty()) {
        return emptyNode();
    }
    // A null result reaches measureNameMfs, which reports it as lack of memory.
    return parseTemplateFor(obj, measureTemplatePlaceholder, text.data(), text.size(),
                            kMfsUtf16Encoding);
}

// Makes the name first and appends it to `parent` at the end, so a failure leaves the parent as it
// was. It needs no display slots and changes nothing on the object.
int measureNameMfs(const GObj* obj, MfsNode* parent) {
    const MeasureData& measure = measureData(obj);
    // For a given of the applied tool the label overrides the object's own name mode.
    const std::int32_t mode = namedAsGiven(obj) ? kCurrentLabel : measure.nameMode;
    MfsNode* made = nullptr;
    switch (mode) {
        case kNameFromTemplate:
            made = measureTemplateNameMfs(obj);
            break;
        case kNoName:
            made = emptyNode();
            break;
        case kCustomName:
            // A copy, since the caption tree is freed on rebuild while the custom name stays with
            // the measurement.
            made = measure.customName != nullptr ? copyMfsTree(measure.customName) : emptyNode();
            break;
        case kCurrentLabel:
            made = buildObjectNameMfs(obj, nullptr, kNoNounForm, false);
            break;
        default:
            return kMfsParseSyntaxError;
    }
    if (made == nullptr) {
        return kMfsParseNoMemory;
    }
    appendMfsChild(parent, made);
    return kMfsParseOk;
}

bool buildMeasureCaption(GObj* obj) {
    MeasureData& measure = measureData(obj);
    // Up during the build and lowered again on each return path, failures included.
    measure.building = 1;
    ListRef slots = 0;
    if (newListWithCount(kCaptionSlotCount, &slots, kCaptionSlotCount) == 0) {
        measure.building = 0;
        return false;
    }
    int count = 0;
    ListItem* items = listItems(slots, &count);
    // The slots must start as null, because a null slot is the sign of a missing part.
    for (int i = 0; i < count; ++i) {
        items[i] = 0;
    }
    ListRef old = measure.displaySlots;
    // The new list goes in before the parse, since the callbacks find it through the object. The
    // old one is held until the outcome is known.
    measure.displaySlots = slots;
    CaptionOptions options;
    // Both pointers are needed: `object` serves the inherited object placeholders, `target` the
    // caption's own.
    options.object = obj;
    options.target = obj;
    options.placeholder = captionPlaceholder;
    options.encoding = kMfsDefault8BitEncoding;
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(&options, &tree, kCaptionMarkup, std::strlen(kCaptionMarkup)) >
        kMfsParseTolerated) {
        // The old list goes back with the old tree it points into, so a failed build leaves the
        // earlier caption working.
        measure.displaySlots = old;
        freeList(&slots);
        measure.building = 0;
        return false;
    }
    // The old slots and the old tree are given up together, and only now that the new tree exists.
    freeList(&old);
    freeMfsTree(measure.caption);
    measure.caption = tree;
    recordUnits(measure);
    const UnitPowers powers = getMeasureUnitPowers(obj);
    // An angle of power 1 in angle unit 0 qualifies; in another angle unit, or for a length or an
    // area, the value is shown as a number.
    measure.piFractionEligible = displayUnits().angleUnit == 0 && powers.conflict == 0 &&
                                 powers.anglePower == 1 && powers.distancePower == 0;
    measure.building = 0;
    return true;
}

void refreshMeasureCaption(GObj* obj) {
    MeasureData& measure = measureData(obj);
    const DisplayUnits& units = displayUnits();
    const bool unitsChanged = measure.distanceUnitAtBuild != units.lengthUnit ||
                              measure.angleUnitAtBuild != units.angleUnit;
    // Stays false when a build fails, so an old caption that remains in use does not have its
    // style taken again.
    bool rebuilt = false;
    // A build is needed when there is no name part, or when the units changed and the tree holds
    // unit text written for the old ones.
    if (slotNode(obj, kCaptionNameSlot) == nullptr ||
        (unitsChanged && slotNode(obj, kCaptionUnitSlot) != nullptr)) {
        rebuilt = buildMeasureCaption(obj);
    } else if (unitsChanged) {
        // No unit text is shown, so noting the new units is enough to stop the change from being
        // seen again.
        recordUnits(measure);
    }
    if (slotNode(obj, kCaptionNameSlot) == nullptr) {
        // Reached when no caption could be built and none existed before; the mark stays for a
        // later refresh.
        measure.stale |= 1;
        return;
    }
    if (!measure.valueDefined) {
        const std::u16string_view undefined = groupStringView(kValueAndUnitGroup, kUndefinedItem);
        setValueDisplayText(measure.displaySlots, undefined.data(),
                            static_cast<std::int32_t>(undefined.size()));
        // The word for an undefined value stands without units; the part is hidden rather than
        // removed, so a later value can show it again.
        showUnitPart(obj, 0);
    } else {
        PiFraction fraction;
        // Each test depends on the one before: the fraction is looked for only where it may be
        // shown, and written only if found. When one fails the value falls back to a number, and
        // piFractionShown records which form was used.
        if (measure.piFractionEligible && findPiFraction(measure.value, &fraction) &&
            setValueMfsPiFraction(measure.displaySlots, kCaptionValueSlot, fraction.numerator,
                                  fraction.denominator, fraction.negative)) {
            measure.piFractionShown = 1;
        } else {
            measure.piFractionShown = 0;
            setValueMfsNumber(measure.displaySlots, measure.value, kCaptionValueSlot,
                              measure.precision, kPlainNumber);
        }
        showUnitPart(obj, 1);
    }
    // Comes after both the value and the unit choice are written, since either can leave the shown
    // group unmeasured.
    markValueGroupForLayout(obj);
    // Only the rewritten value is measured again, not the whole caption.
    if (givenIndexOf(*obj) == kNotAGiven) {
        // Givens are left out of this layout.
        layoutValueObject(obj);
    }
    // A new caption's common style becomes the object's, and its colour too.
    if (rebuilt) {
        BatchMeasuring measuring;
        // Without a measuring port the common style is not taken.
        if (batchMeasuringPort() != nullptr) {
            takeCommonTextStyle(obj);
        }
        // A value typed over in place keeps its box pressed in the new caption.
        const InPlaceEdit& edit = inPlaceEdit();
        // All three must hold: an edit is active, it is on this object, and it edits the value.
        // The rebuild made a new box node, which does not carry the old one's state.
        if (isTextEditActive() && edit.object == obj && edit.mode == kEditingValue) {
            markParameterValueEditing(obj, true);
        }
    }
    // Cleared at the very end, once the text, layout and style are all up to date.
    measure.stale = 0;
}

}  // namespace trellion
