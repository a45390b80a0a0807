#include "interact/copy/copy_context.h"

#include <algorithm>
#include <new>

#include "compute/calculations/expression_object.h"
#include "compute/calculations/expression_redefinition.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/expressions/expression_parents.h"
#include "compute/measurements/measure_data.h"
#include "compute/measurements/measurement.h"
#include "core/result_codes.h"
#include "interact/construction/tool_construction.h"
#include "model/constraints/constraint.h"
#include "model/constraints/parent_genera.h"
#include "model/creation/create_gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/labels/object_text_styles.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/paths/path_methods.h"
#include "model/paths/random_placement.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

int ensureCopier(CopyContext& context) {
    return context.copier.stream != 0 ? 0 : openRecordCopier(context.copier);
}

// What the copy of one object shares with its source beyond the records.
void copyFinishingFields(GObj* made, const GObj* source) {
    made->selectable = source->selectable;
    made->defined = source->defined;
    const TextObjectCallbacks* ops = kindClass(made->kind).textObjectCallbacks;
    if (ops != nullptr && ops->setTextStyle != nullptr) {
        ops->setTextStyle(made, source->labelStyle);
    } else {
        made->labelStyle = source->labelStyle;
    }
}

constexpr std::size_t kLongestExpandedLabel = 255;

// "={k}" references of a tool result's label name the k-th object of the
// copy (a given through its match); a reference to nothing reads "?".
std::u16string expandLabelReferences(const CopyContext& context, std::u16string_view text) {
    std::u16string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find(u'{', at);
        const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'}', open);
        if (close == std::u16string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        const std::u16string_view digits = text.substr(open + 1, close - open - 1);
        const bool numeric = !digits.empty() && digits.size() <= 9 &&
                             std::all_of(digits.begin(), digits.end(),
                                         [](char16_t c) { return c >= u'0' && c <= u'9'; });
        out.append(text.substr(at, open - at));
        if (!numeric) {
            out.append(text.substr(open, close + 1 - open));
        } else {
            int k = 0;
            for (char16_t c : digits) {
                k = k * 10 + (c - u'0');
            }
            GObj* named = k >= 1 && k <= context.objectCount
                              ? context.map[static_cast<std::size_t>(k - 1)].object
                              : nullptr;
            if (named != nullptr) {
                out.append(getObjectLabel(named, 1));
            } else {
                out.push_back(u'?');
            }
        }
        at = close + 1;
    }
    if (out.size() > kLongestExpandedLabel) {
        out.resize(kLongestExpandedLabel);
    }
    return out;
}

bool isStraightCircleIntersection(std::int32_t constraint) {
    return constraint == constraint::Intersection1 || constraint == constraint::Intersection2;
}

// A point on a path copied by a tool lands somewhere on its new path
// inside the window, not where the source stood.
void replaceOnPath(GObj* point) {
    GObj* path = listPointer<GObj>(point->parents, 0);
    const PathMethods* methods = path != nullptr ? pathMethodsOf(path) : nullptr;
    Sketch* sketch = currentSketch();
    if (methods == nullptr || methods->randomPointOnPath == nullptr || sketch == nullptr) {
        return;
    }
    const PathPoint placed = methods->randomPointOnPath(path, {true, &sketch->window});
    setPointLocation(nullptr, point, true, placed.point.x, placed.point.y);
}

// A marker on a path that now runs the other way keeps its place and its
// pointing: the parameter is mirrored and the side flips.
void reverseMarker(GObj* marker) {
    PathMarkerProperties& properties = pathMarkerData(marker).properties;
    properties.position = 1 - properties.position;
    properties.side = properties.side != 0 ? 0 : 1;
}

// Whether the label goes with the copy: a shown one always; in an exact
// copy (the clipboard's) every name the object was given, shown or not, by
// the user or the program, since the figure's texts show them: a button
// that hides locus L1 is "Hide Locus L1" in the pasted figure too, and a
// typed button name stays.
bool labelTravels(const GObj* source, bool exact) {
    return source->label.showLabel != 0 ||
           (exact && source->label.originLevel >= label_origin::Derived &&
            source->label.originLevel <= label_origin::Typed);
}

// A copied point in a sketch that labels new points, and a copy whose
// source showed its label, show theirs (named when they have none yet); a
// measurement in a sketch that labels measured objects shows the labels of
// what it measures. A copy that keeps everything as it was (the clipboard's)
// shows only the labels its source showed: a paste reproduces the figure,
// it makes no new points and measures nothing anew.
void settleCopyLabel(GObj* made, const GObj* source, bool exact) {
    const SketchPreferences* prefs = sketchPrefs();
    const bool labelsPoints =
        !exact && made->kind == kind::Point && prefs != nullptr && prefs->labelNewPoints != 0;
    if (labelsPoints || source->label.showLabel != 0) {
        if (made->label.showLabel == 0 && made->hidden == kShown) {
            showObjectLabel(made, true, nullptr, true);
        }
    } else if (!exact && made->kind == kind::Measure && prefs != nullptr &&
               prefs->labelMeasuredObjects != 0) {
        refreshParentLabels(made);
    }
}

// A name the program gave that came with a tool's step: one derived from
// the step's parents is derived again from the parents it has here (a
// segment on E and F is EF, not the tool's AB), and a letter another object
// of the sketch goes by already is replaced by the next free one, so that
// no two objects share a name given to them.
void renameTravellingLabel(GObj* made) {
    ObjectLabel& label = made->label;
    const std::int32_t level = label.originLevel;
    const bool derived = level == label_origin::Derived || level == label_origin::DerivedImage;
    if (!derived && level != label_origin::Sequence) {
        return;
    }
    if (!derived) {
        const std::u16string text(labelText(label));
        bool held = false;
        for (const GObj* other = currentSketch()->firstObject; other != nullptr && !held;
             other = other->next) {
            held = other != made && other->label.originLevel >= label_origin::Derived &&
                   labelText(other->label) == text;
        }
        if (!held) {
            return;
        }
    }
    label.originLevel = label_origin::Numbered;
    refreshObjectLabel(made, level, {}, true, false);
}

// Texts and values that are no captions lay their text out again once the
// label they may show has come with them.
void refreshCopiedText(GObj* made) {
    const std::int32_t category = kindClass(made->kind).textCategory;
    if ((category == kTextTexts || category == kTextValues) &&
        !isCaptionConstraint(made->constraint)) {
        refreshTextGObj(made, false);
    }
}

// A derivative copied onto another function is that function's derivative:
// it is derived anew (approximately) from its new first parent, and noted
// among the objects the copy made. When that fails the copied definition
// stays.
void deriveAnew(CopyContext& context, GObj* derivative) {
    GObj* function = listPointer<GObj>(derivative->parents, 0);
    if (function == nullptr || !isFunctionObject(function)) {
        return;
    }
    BusyProgress progress;
    DerivativeDefinition definition;
    const VqdErrTag defined = defineDerivative(&progress, derivativeSourceOf(function), false, &definition);
    endBusyProgress(&progress);
    if (defined != kResultSuccess) {
        return;
    }
    ExpressionRedefinition redefinition = derivativeRedefinition(derivative, definition);
    redefinition.genus = genus::ApproxDerivative;
    if (redefineObject(derivative, redefinition, false) == 0) {
        derivative->genus = genus::ApproxDerivative;
        context.createdGivens.push_back(derivative);
    }
    freeDerivativeDefinition(&definition);
}

// A new tool's given in the place of a source given: a free object of its
// kind, undefined until the tool is applied. A measured or calculated value
// stands as an empty calculation of its form; a label the user or the
// program gave it goes with it as the user's.
GObj* standInForGiven(const GObj* given) {
    GObj* made = nullptr;
    const bool calculated = given->kind == kind::Measure ||
                            (given->kind == kind::Expression && given->constraint != constraint::Free);
    if (calculated) {
        StagedExpression staged;
        staged.tokens.form =
            given->kind == kind::Expression ? expressionData(given).tokens.form : kFormPlainCalculation;
        const std::int32_t construction =
            isFunctionForm(staged.tokens.form) ? constraint::Function : constraint::Calculation;
        made = createExpressionObject(construction, given->genus, &staged, 0);
    } else {
        GObjHead head = *given;
        head.constraint = constraint::Free;
        made = createGObj({.templ = &head, .insert = true});
    }
    if (made == nullptr) {
        return nullptr;
    }
    made->defined = 0;
    if (given->label.originLevel > label_origin::Sequence - 1) {
        setUserLabel(made, labelText(given->label), false);
    }
    return made;
}

int codeOfRead(VqdErrTag read, GObj* made) {
    if (read == kResultOutOfMemory) {
        return kResultOutOfMemory;
    }
    if (isErrorCode(read) || made == nullptr) {
        return kResultObjectsNotDistinct;
    }
    return 0;
}

}  // namespace

int beginGObjCopyOf(Sketch* source, std::span<GObj* const> objects, int givenCount,
                    CopyContext& context) {
    context = CopyContext{};
    context.source = source;
    try {
        context.sourceObjects.assign(objects.begin(), objects.end());
        context.givenCount = givenCount;
        context.objectCount = static_cast<int>(objects.size());
        context.map.assign(objects.size(), CopyMapEntry{});
        context.index.reserve(objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            context.index.emplace(objects[i], static_cast<int>(i));
        }
    } catch (const std::bad_alloc&) {
        context = CopyContext{};
        return 0;
    }
    return 1;
}

namespace {

// A given that is a path may be built from clicked points while a tool is
// applied step by step: it gets a map slot for each point its path needs.
int addGivenSlots(CopyContext& context) {
    int slots = 0;
    for (int i = 0; i < context.givenCount && i < context.objectCount; ++i) {
        const GObj* given = context.sourceObjects[static_cast<std::size_t>(i)];
        slots += pathFamilyRow(intersectionFamilyOf(given->genus)).points;
    }
    try {
        context.map.resize(context.map.size() + static_cast<std::size_t>(slots), CopyMapEntry{});
    } catch (const std::bad_alloc&) {
        context = CopyContext{};
        return 0;
    }
    context.givenSlotCount = slots;
    return 1;
}

}  // namespace

int beginGObjCopy(Sketch* source, CopyContext& context, bool withGivenSlots, bool withGivenList) {
    if (source->toolObjects != nullptr && source->toolObjectCount > 0) {
        int made = beginGObjCopyOf(
            source, std::span<GObj* const>(source->toolObjects,
                                          static_cast<std::size_t>(source->toolObjectCount)),
            source->toolGivenCount, context);
        if (made != 0 && withGivenSlots) {
            made = addGivenSlots(context);
        }
        context.withGivenList = withGivenList;
        return made;
    }
    // A sketch without tool arrays: its free objects are the givens.
    std::vector<GObj*> objects;
    int givens = 0;
    try {
        for (GObj* obj = source->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->constraint == constraint::Free) {
                objects.push_back(obj);
            }
        }
        givens = static_cast<int>(objects.size());
        for (GObj* obj = source->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->constraint != constraint::Free) {
                objects.push_back(obj);
            }
        }
    } catch (const std::bad_alloc&) {
        context = CopyContext{};
        return 0;
    }
    int made = beginGObjCopyOf(source, objects, givens, context);
    if (made != 0 && withGivenSlots) {
        made = addGivenSlots(context);
    }
    context.withGivenList = withGivenList;
    return made;
}

void endGObjCopy(CopyContext& context) {
    closeRecordCopier(context.copier);
    context = CopyContext{};
}

int copyIndexOf(const CopyContext& context, const GObj* source) {
    const auto found = context.index.find(source);
    return found == context.index.end() ? -1 : found->second;
}

int copyGObjToSketch(CopyContext& context, GObj* source, GObj** made, bool replace) {
    *made = nullptr;
    const int index = copyIndexOf(context, source);
    if (index < 0) {
        return kResultObjectsNotDistinct;
    }
    std::vector<GObj*> parents;
    {
        CurrentSketchScope scope(context.source);
        for (GObj* parent : listPointers<GObj>(source->parents)) {
            const int at = copyIndexOf(context, parent);
            GObj* copy = at >= 0 ? context.map[static_cast<std::size_t>(at)].object : nullptr;
            if (copy == nullptr) {
                return kResultObjectsNotDistinct;
            }
            parents.push_back(copy);
        }
    }
    // Copied bytes are outside input: the new parents must fit the
    // construction before anything is made.
    const auto count = static_cast<std::int32_t>(parents.size());
    if (source->constraint != constraint::Free &&
        (!parentsSatisfyRule(source->constraint, parents.data(), count) ||
         checkParentGenera(parents.data(), count, source->constraint) == 0)) {
        return kResultObjectsNotDistinct;
    }
    // A matched given takes the place of the source's parent: the source's
    // kind must take it (a locus of loci traces no point).
    if (const auto check = kindClass(source->kind).parentChange) {
        CurrentSketchScope scope(context.source);
        for (std::int32_t i = 0; i < count; ++i) {
            if (check(source, i, parents[static_cast<std::size_t>(i)]) != 0) {
                return kResultObjectsNotDistinct;
            }
        }
    }
    if (ensureCopier(context) != 0) {
        return kResultOutOfMemory;
    }
    Sketch* target = currentSketch();
    const std::int32_t mode = target != nullptr ? target->mode : kSketchPage;
    // A copy for the clipboard (the source is being copied) and the paste of
    // one (the target is being inserted into) keep everything as it was.
    const bool exact =
        mode == kSketchCopyingClipboard || mode == kSketchInsertingStored ||
        (context.source != nullptr && context.source->mode == kSketchCopyingClipboard);
    // An intersection of a straight with a circle whose straight now runs
    // the other way is the other intersection.
    std::uint16_t flags = 0;
    const std::int32_t constraintWas = source->constraint;
    bool firstParentReversed = false;
    if (isStraightCircleIntersection(source->constraint) || source->constraint == constraint::PathMarker) {
        CurrentSketchScope scope(context.source);
        const int first = copyIndexOf(context, listPointer<GObj>(source->parents, 0));
        firstParentReversed =
            first >= 0 && (context.map[static_cast<std::size_t>(first)].flags & kCopyReversed) != 0;
    }
    if (!exact && firstParentReversed && isStraightCircleIntersection(source->constraint)) {
        source->constraint = source->constraint == constraint::Intersection1 ? constraint::Intersection2
                                                                            : constraint::Intersection1;
        flags |= kCopyMatched;
    }
    const VqdErrTag read =
        copyObjectRecords(context.copier, context.source, source, parents, made);
    source->constraint = constraintWas;
    if (const int code = codeOfRead(read, *made); code != 0) {
        *made = nullptr;
        return code;
    }
    copyFinishingFields(*made, source);
    // A label travels only when it was shown, or typed by the user into a
    // copy that keeps everything; any other copy names itself afresh.
    if (!labelTravels(source, exact)) {
        freeLabelTextRecord(&(*made)->label);
        initObjectLabel(*made);
    }
    if (!exact && (*made)->constraint == constraint::Derivative_C) {
        deriveAnew(context, *made);
    }
    if (firstParentReversed && (*made)->constraint == constraint::PathMarker) {
        reverseMarker(*made);
    }
    if (mode == kSketchApplyingTool) {
        const std::u16string_view label = labelText((*made)->label);
        if (!label.empty() && label.front() == u'=') {
            const std::u16string expanded = expandLabelReferences(context, label.substr(1));
            setUserLabel(*made, expanded, false);
            // A value named by such a label shows the label as its name.
            if (isValueObject(*made)) {
                setValueNameMode(*made, kCurrentLabel);
            }
        }
    }
    if (mode == kSketchApplyingTool && labelTravels(source, exact)) {
        renameTravellingLabel(*made);
    }
    settleCopyLabel(*made, source, exact);
    if (labelTravels(source, exact)) {
        refreshCopiedText(*made);
    }
    if (replace && (*made)->constraint == constraint::PointOnPath) {
        replaceOnPath(*made);
    }
    const Constraint* construction = constraintRecord((*made)->constraint);
    if (construction != nullptr && construction->orientationParent >= 0) {
        CurrentSketchScope scope(context.source);
        GObj* orientation = listPointer<GObj>(source->parents, construction->orientationParent);
        const int at = orientation != nullptr ? copyIndexOf(context, orientation) : -1;
        if (at >= 0 && (context.map[static_cast<std::size_t>(at)].flags & kCopyReversed) != 0) {
            flags |= kCopyReversed;
        }
    }
    CopyMapEntry& entry = context.map[static_cast<std::size_t>(index)];
    entry.object = *made;
    entry.flags |= flags;
    return 0;
}

int copyGObjByIndex(CopyContext& context, GObj** made, int index, bool asCopy) {
    *made = nullptr;
    if (index < 0 || index >= context.objectCount) {
        return kResultObjectsNotDistinct;
    }
    GObj* source = context.sourceObjects[static_cast<std::size_t>(index)];
    if (ensureCopier(context) != 0) {
        return kResultOutOfMemory;
    }
    // The given is copied as a free object of its kind: its construction is
    // set aside while its records are written.
    const std::int32_t constraintWas = source->constraint;
    const ListRef parentsWere = source->parents;
    const ListRef dataWas = source->constructionData;
    if (asCopy) {
        source->constraint = constraint::Free;
        source->parents = 0;
        source->constructionData = 0;
    }
    VqdErrTag read = 0;
    if (asCopy) {
        read = copyObjectRecords(context.copier, context.source, source, {}, made);
    }
    source->constraint = constraintWas;
    source->parents = parentsWere;
    source->constructionData = dataWas;
    if (!asCopy) {
        *made = standInForGiven(source);
        if (*made == nullptr) {
            return kResultOutOfMemory;
        }
    } else if (const int code = codeOfRead(read, *made); code != 0) {
        *made = nullptr;
        return code;
    } else {
        copyFinishingFields(*made, source);
    }
    context.map[static_cast<std::size_t>(index)].object = *made;
    return 0;
}

}  // namespace trellion
