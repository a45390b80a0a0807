/*
 * Moves the values of the sheet's general rows between an object and its control records.
 * runPropertyRow is the entry: load copies the object into the records and sets which controls are
 * enabled, store writes back what changed, and revert restores the rows that alter the object
 * before OK. Values needed for a revert are kept in a record or in the shared PropertiesState.
 * Records are reached by position, so propertyRowDefaults and the load and store functions of a
 * row have to agree on their order. In a custom tool's sketch many steps are skipped, such as undo
 * and recomputation.
 */
#include "dialogs/properties/property_row_logic.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/alerts/alerts.h"
#include "core/memory/list_arena.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculations/picture_function.h"
#include "compute/derivatives/radians_question.h"
#include "compute/measurements/measurement.h"
#include "compute/iteration/iteration_kinds.h"
#include "compute/tables/table_data.h"
#include "core/result_codes.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/properties/plot_value_rows.h"
#include "dialogs/properties/property_records.h"
#include "commands/undo/undo_list.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/labels/label_mfs.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_changes.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "actions/markers/angle_marker_kind.h"
#include "actions/actions_state.h"
#include "model/sketch/preferences.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/effective_genus.h"
#include "model/objects/queries/gobj_description.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/opacity.h"
#include "model/sketch/current_sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr int kToolGivenDescriptionGroup = 13;
constexpr int kToolGivenDescriptionItem = 171;
// String group 17 items of the use-label box.
constexpr int kUseLabelInCustomTools = 95;
constexpr int kUseLabelInSketches = 96;
constexpr int kMatchSketchObject = 97;
constexpr int kMatchCoordinateSystem = 98;
// Visible but not open to change.
constexpr std::int32_t kFlagsShownOnly = kRecordShown;
constexpr std::int32_t kEnabledShown = kRecordEnabled | kRecordShown;

// Does nothing while the service is not installed.
void markDirty(std::uint32_t groups) {
    if (auto mark = modelServices().markCommandGroupsDirty) {
        mark(groups);
    }
}

// Copies the pointers out of a temporary list without duplicates and frees that list. The vector
// does not own the objects.
std::vector<GObj*> uniqueObjects(ListRef list, bool cyclic) {
    std::vector<GObj*> out;
    ListRef copy = listCopyUnique(list, cyclic ? 1 : 0);
    for (GObj* obj : listPointers<GObj>(copy)) {
        out.push_back(obj);
    }
    freeList(&copy);
    return out;
}

// Row 0.
void loadObjectRow(GObj* obj, ControlRecord* r) {
    PropertiesState& state = propertiesState();
    const bool tool = inToolSketch();
    // The hidden code has to be recorded before the object is shown below, since store and revert
    // put this code back.
    r[object_record::HiddenAtLoad].value = obj->hidden;
    // Any code other than kShown ticks the box; the exact code lives in HiddenAtLoad.
    r[object_record::Hidden].value = std::int32_t{obj->hidden != kShown ? 1 : 0};
    // A hidden object shows while its sheet is open.
    if (!tool && obj->hidden != kShown) {
        // The last argument is false, so this temporary showing leaves no undo step behind.
        setGObjHidden(obj, kShown, false);
    }
    // The Hidden box is locked for an object just made and for a map.
    const bool fixedHidden = obj == state.explicitObject || obj->kind == kind::Map;
    r[object_record::Hidden].flags = fixedHidden ? kFlagsShownOnly : kEnabledShown;
    // Kept in the shared state beside the records; an empty list disables its control on the page.
    state.parents = uniqueObjects(obj->parents, obj->constraint == constraint::PolygonFromPoints);
    state.children = uniqueObjects(obj->children, false);
    r[object_record::Parents].flags = state.parents.empty() ? kFlagsShownOnly : kEnabledShown;
    r[object_record::Children].flags = state.children.empty() ? kFlagsShownOnly : kEnabledShown;
    r[object_record::Selectable].value = std::int32_t{obj->selectable != 0 ? 1 : 0};
    r[object_record::Selectable].flags = kEnabledShown;
    // Comes after the flags above because it overrides them: a given of a tool can change neither
    // box.
    if (isToolSketchGiven(obj)) {
        r[object_record::Description].value =
            gobjDescriptionText(kToolGivenDescriptionGroup, kToolGivenDescriptionItem, obj);
        r[object_record::Hidden].flags = kFlagsShownOnly;
        r[object_record::Selectable].flags = kFlagsShownOnly;
    } else {
        r[object_record::Description].value =
            gobjDescriptionText(kDescriptionGroup, gobjDescriptionIndex(obj, true), obj);
    }
}

// For an object loaded hidden and left ticked, the code goes back to h0 and nothing more happens.
// Unticked, it goes back to h0 first and is then shown. An object loaded shown and now ticked gets
// kHiddenByUser in one change.
void storeObjectRow(GObj* obj, ControlRecord* r) {
    PropertiesState& state = propertiesState();
    const std::int32_t h0 = r[object_record::HiddenAtLoad].integer();
    std::int32_t h = r[object_record::Hidden].integer() != 0 ? kHiddenByUser : kShown;
    // A hidden object keeps its own hidden code.
    if (h != kShown && h0 != kShown) {
        h = h0;
    }
    if (inToolSketch()) {
        // Loading did not show the object in a tool sketch, so there is no temporary state to take
        // back first.
        setGObjHiddenIfChanged(obj, h, false);
    } else {
        if (h0 != kShown) {
            // Takes back the temporary showing without undo, so that an undoable change after it
            // starts from the state the object really had.
            setGObjHidden(obj, h0, false);
        }
        if (h != h0) {
            // The change is undoable except for an object just made.
            setGObjHidden(obj, h, obj != state.explicitObject);
        }
    }
    obj->selectable = static_cast<std::int16_t>(r[object_record::Selectable].integer() == 1 ? 1 : 0);
}

// There is something to restore just when loading had shown a hidden object, which it does not do
// in a tool sketch.
void revertObjectRow(GObj* obj, ControlRecord* r) {
    const std::int32_t h0 = r[object_record::HiddenAtLoad].integer();
    if (!inToolSketch() && h0 != kShown) {
        setGObjHidden(obj, h0, false);
    }
}

// Row 1.
bool kindShowsLabel(const GObj* obj) {
    // A kind without a hasSeparateLabel function shows no separate label.
    const KindClass& kc = kindClass(obj->kind);
    return kc.hasSeparateLabel != nullptr && kc.hasSeparateLabel(obj);
}

void loadLabelRow(GObj* obj, ControlRecord* r) {
    PropertiesState& state = propertiesState();
    std::u16string text;
    // An object with a lower origin loads an empty text, and storeLabelRow assigns no label from
    // blank text.
    if (obj->label.originLevel >= label_origin::SequenceWanted) {
        text = std::u16string(getObjectLabel(obj, label_origin::FromSequence20));
    }
    state.labelAtLoad = text;
    r[label_record::Text].value = text;
    r[label_record::Text].flags = kEnabledShown;
    r[label_record::Shown].value = std::int32_t{isObjectLabelShown(obj) ? 1 : 0};
    // Zero flags take the control off the page instead of greying it.
    r[label_record::Shown].flags = kindShowsLabel(obj) ? kEnabledShown : 0;
    const bool styled = kindShowsLabel(obj) || obj->kind == kind::Measure || obj->kind == kind::Button ||
                        obj->kind == kind::Expression;
    r[label_record::Style].flags = styled ? kEnabledShown : 0;
    r[label_record::UseLabel].value = std::int32_t{isAssumedGiven(obj) ? 1 : 0};
    r[label_record::UseLabel].flags = kEnabledShown;
    // Overrides the flags and wording set above: in a tool's sketch the style control is dropped
    // and the box gets another text, which for a given depends on whether it must match a
    // coordinate system.
    if (inToolSketch()) {
        r[label_record::Style].flags = 0;
        r[label_record::UseLabelText].value = std::int32_t{kUseLabelInSketches};
        if (isToolSketchGiven(obj)) {
            r[label_record::Shown].flags = kFlagsShownOnly;
            r[label_record::UseLabelText].value = std::int32_t{
                genusIsA(effectiveGenus(obj), genus::CoordSys) ? kMatchCoordinateSystem : kMatchSketchObject};
        }
    } else {
        r[label_record::UseLabelText].value = std::int32_t{kUseLabelInCustomTools};
        if (obj->constraint == constraint::Free) {
            // A free object's box is shown but locked in an ordinary sketch.
            r[label_record::UseLabel].flags = kFlagsShownOnly;
        }
    }
}

// Empty text counts as blank too. Spaces and tabs are the characters accepted.
bool isBlank(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

// A label typed on the Label page, undone to the label (and its origin) the
// object had and redone to the typed one.
struct LabelChange {
    GObj* obj;
    std::u16string other;
    std::int32_t otherOrigin;
};

constexpr std::int32_t kRelabelUndoName = 34;

// One swap serves both undo and redo. After A is renamed to B the record holds A; message 2 or 3
// puts A on the object and keeps B, and the next call swaps them back. Messages 0 and 1 end the
// record's life, and 4 supplies the name of the step.
int labelChangeUndo(void* data, int message, UndoCallbackName* name) {
    auto* change = static_cast<LabelChange*>(data);
    switch (message) {
        case 0:
        case 1:
            delete change;
            return 0;
        case 2:
        case 3: {
            GObj* obj = change->obj;
            // Copied into a string of its own, because setObjectLabel replaces the label below
            // while this text is still needed.
            std::u16string shown(getObjectLabel(obj, label_origin::FromSequence20));
            const std::int32_t origin = obj->label.originLevel;
            // Invalidated while the old text is still set, so the area it covers is redrawn even
            // if the new label is smaller.
            if (obj->label.showLabel) invalidateLabelRect(obj);
            obj->label.originLevel = change->otherOrigin;
            setObjectLabel(change->other, obj, true);
            change->other = std::move(shown);
            change->otherOrigin = origin;
            invalidateGObj(obj);
            return 0;
        }
        case 4:
            if (name != nullptr) {
                name->action = kRelabelUndoName;
            }
            return 0;
        default:
            return 0;
    }
}

void storeLabelRow(GObj* obj, ControlRecord* r) {
    std::u16string text = r[label_record::Text].text();
    // Escapes are expanded before the comparison, so the typed text is compared in the form in
    // which it would be stored.
    expandLabelEscapes(text, kLabelCapacity);
    const bool blank = isBlank(text);
    // Text equal to the present label changes nothing: the label keeps its origin and no undo step
    // is made.
    if (!blank && text != getObjectLabel(obj, label_origin::FromSequence20)) {
        // Built before setUserLabel, since it has to capture the old label and its origin. It
        // stays null in a tool sketch or when memory runs out, and the label is then set without
        // this undo step.
        auto* change = inToolSketch() ? nullptr
                                      : new (std::nothrow) LabelChange{
                                            obj, std::u16string(getObjectLabel(obj, label_origin::FromSequence20)),
                                            obj->label.originLevel};
        setUserLabel(obj, text, !inToolSketch());
        // From here the undo list holds the record; labelChangeUndo deletes it on message 0 or 1.
        if (change != nullptr) pushCallbackUndo(labelChangeUndo, false, change);
        // A value already named by its label names it by the new one: its
        // caption is built again when the Value row recomputes it.
        const ControlRecord* value = propertiesState().records.row(property_row::Value);
        if (!inToolSketch() && !isToolSketchGiven(obj) && value != nullptr &&
            value[value_record::DisplayWith].integer() == kCurrentLabel && measureData(obj).nameMode == kCurrentLabel) {
            resetCaptionRefs(obj);
        }
    }
    // A label cleared to blanks hides the label the object had.
    if (blank && obj->label.originLevel > label_origin::Derived) {
        // Clearing the record lets the ordinary comparison below do the hiding.
        r[label_record::Shown].value = std::int32_t{0};
    }
    const bool show = r[label_record::Shown].integer() != 0;
    // Compared with the object's present state, so an untouched box causes no redraw and marks no
    // commands.
    if (show != isObjectLabelShown(obj)) {
        showObjectLabel(obj, show, nullptr, true);
        markDirty(commandGroupBit(1));
    }
    setAssumedGiven(obj, r[label_record::UseLabel].integer() == 1);
    if (!inToolSketch()) {
        markDirty(commandGroupBit(14));
    }
}

// Row 3.
int capabilities(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.styleFlags != nullptr ? kc.styleFlags(obj) : 0;
}

// The object keeps opacity as a fraction and the record as a percentage: 0.25 loads as 25. The
// values at load are saved because this row is applied while the sheet is open.
void loadOpacityRow(GObj* obj, ControlRecord* r) {
    PropertiesState& state = propertiesState();
    const int caps = capabilities(obj);
    const bool framed = (caps & kStyleMayBeTransparent) != 0;
    const bool opaque = (caps & kStyleHasOpacity) != 0;
    state.opacityAtLoad = obj->opacity;
    // Just the perimeter bit is saved, so a revert leaves the other frame flags as they are by
    // then.
    state.frameAtLoad = obj->frameFlags & kFramePerimeter;
    r[0].value = opaque ? static_cast<double>(obj->opacity) * 100.0 : 0.0;
    r[0].flags = opaque ? 15 : kFlagsShownOnly;
    r[1].value = std::int32_t{framed ? (obj->frameFlags & kFramePerimeter) : 0};
    r[1].flags = framed ? 7 : 0;
}

void storeOpacityRow(GObj* obj, ControlRecord* r) {
    const int caps = capabilities(obj);
    if ((caps & kStyleMayBeTransparent) != 0) {
        // Sets or clears the one bit and carries the other flags over unchanged.
        const std::int32_t bits = r[1].integer() == 1 ? (obj->frameFlags | kFramePerimeter)
                                                      : (obj->frameFlags & ~kFramePerimeter);
        if (bits != obj->frameFlags) {
            obj->frameFlags = bits;
            invalidateGObj(obj);
        }
    }
    if ((caps & kStyleHasOpacity) != 0) {
        // The percentage goes back to a fraction: 40 becomes 0.4.
        setGObjOpacity(obj, static_cast<float>(r[0].real() / 100.0));
    }
}

// Needed because applyOpacityLive has already written to the object. The perimeter bit is cleared
// and then set from the saved one, so it is right whichever way it was changed.
void revertOpacityRow(GObj* obj) {
    const PropertiesState& state = propertiesState();
    const int caps = capabilities(obj);
    if ((caps & kStyleMayBeTransparent) != 0) {
        obj->frameFlags = (obj->frameFlags & ~kFramePerimeter) | state.frameAtLoad;
        invalidateGObj(obj);
    }
    if ((caps & kStyleHasOpacity) != 0) {
        setGObjOpacity(obj, state.opacityAtLoad);
    }
}

// Row 14: whether the last row follows the changing values.
void loadTableRow(GObj* obj, ControlRecord* r) {
    r[0].value = std::int32_t{tableData(obj).liveLastRow != 0 ? 1 : 0};
}

void storeTableRow(GObj* obj, ControlRecord* r) {
    const std::int32_t live = r[0].integer() != 0 ? 1 : 0;
    // Both sides are reduced to 0 or 1, so any nonzero liveLastRow equals a ticked box and an
    // unchanged table is not recomputed.
    if (live == (tableData(obj).liveLastRow != 0 ? 1 : 0)) {
        return;
    }
    tableData(obj).liveLastRow = live;
    // A given of a tool takes the new setting without being recomputed. For other tables the area
    // is invalidated on both sides of the recompute, as the contents may take a different space
    // afterwards.
    if (!isToolSketchGiven(obj)) {
        invalidateGObj(obj);
        recomputeGObj(obj, nullptr, false);
        invalidateGObj(obj);
    }
}

// Row 15: the tick numbering, 0 decimal numbers, 1 multiples of pi.
void loadAxisRow(GObj* obj, ControlRecord* r) {
    r[0].value = std::int32_t{axisData(obj).trigonometric != 0 ? 1 : 0};
}

void storeAxisRow(GObj* obj, ControlRecord* r) {
    const bool trigonometric = r[0].integer() == 1;
    // Leaving early also means the question about radians is not asked again for an axis already
    // numbered in pi.
    if (trigonometric == (axisData(obj).trigonometric != 0)) return;
    setAxisTrigScale(obj, trigonometric);
    // Declining keeps the pi numbering in degrees.
    const SketchPreferences* prefs = sketchPrefs();
    // Asked just when pi numbering is being turned on while angles are not in radians; the answer
    // 1 switches the sketch over.
    if (trigonometric && prefs != nullptr && prefs->angleUnit != kRadians &&
        confirmError(0, kResultTrigAxisWantsRadians, 0) == 1) {
        switchSketchToRadians();
    }
}

// Row 16: a sampled picture function's smoothing (0 to 7) and whether a
// function is written "y = ..." (notation 0) rather than "f(x) = ...".
constexpr std::int32_t kMostSmoothing = 7;

// Shared by live changes, store and revert. It returns when the object has no smoothing or already
// has this strength, so OK after a live change does not recompute the same result.
void applySmoothing(GObj* obj, std::int32_t strength) {
    std::int32_t now = 0;
    if (!getPlotSmoothing(obj, &now) || now == strength) return;
    if (setPlotSmoothing(strength, obj) && !inToolSketch()) {
        // Starts the chain at the object, then gathers what depends on it, so that objects built
        // on the plot follow its new shape.
        GObj* chain = obj;
        collectDependents(&chain, false);
        recomputeChain(chain, nullptr, true);
    }
}

// The cast is there because expressionData takes a non-const object; nothing is written through
// it.
bool writtenAsY(const GObj* obj) {
    return obj->kind == kind::Expression && expressionData(const_cast<GObj*>(obj)).notation == 0;
}

void loadFunctionRow(GObj* obj, ControlRecord* r) {
    std::int32_t strength = 0;
    const bool smoothed = getPlotSmoothing(obj, &strength);
    // Saved for Cancel, since applySmoothingLive may change the strength before the sheet is
    // closed.
    propertiesState().smoothingAtLoad = strength;
    r[0].value = strength;
    // An object without smoothing has the control left out, and its strength is ignored again on
    // store by applySmoothing.
    r[0].flags = smoothed ? 15 : 0;
    r[1].value = std::int32_t{writtenAsY(obj) ? 1 : 0};
}

void storeFunctionRow(GObj* obj, ControlRecord* r) {
    // A strength outside the range is brought to its nearest end: 9 becomes 7 and -1 becomes 0.
    applySmoothing(obj, std::clamp(r[0].integer(), 0, kMostSmoothing));
    // The call is a toggle, so it may run just when the box differs from the object; otherwise it
    // would flip a setting the user left alone.
    if (obj->kind == kind::Expression && (r[1].integer() == 1) != writtenAsY(obj)) {
        togglePlotFlagUndoable(obj);
    }
}

// Row 2: an angle marker's angle (constructions 116 to 119 in order), arcs
// and direction; a path marker's ticks, tick style and arrow direction.
void recomputeChanged(GObj* obj) {
    // Objects in a tool's sketch are changed without being recomputed.
    if (inToolSketch()) return;
    GObj* chain = obj;
    collectDependents(&chain, false);
    recomputeChain(chain, nullptr, true);
}

void loadMarkerRow(GObj* obj, ControlRecord* r) {
    if (obj->kind == kind::AngleMarker) {
        const AngleMarkerData& data = angleMarkerData(obj);
        // The choice is the distance from the first construction: 118 less 116 selects choice 2.
        r[0].value = std::int32_t{std::clamp(obj->constraint - constraint::AngleMarker_Simple, 0, 3)};
        // The record counts from 0 and the marker from 1, so one arc is choice 0; storing adds the
        // 1 back.
        r[1].value = std::int32_t{std::clamp(data.arcCount, 1, kMaxAngleMarkerArcs) - 1};
        r[2].value = std::int32_t{data.showArrow != 0 ? 1 : 0};
        // Record 1 is the one both kinds of marker use, for arcs or for ticks, so its flags are
        // left as the defaults set them. The flags of the other four are set in both branches
        // because the block may last through a switch from one kind to the other.
        r[0].flags = r[2].flags = 3;
        r[3].flags = r[4].flags = 0;
        return;
    }
    const PathMarkerProperties& p = pathMarkerData(obj).properties;
    r[1].value = std::int32_t{std::clamp(p.ticks, 1, kMaxPathMarkerTicks) - 1};
    r[3].value = p.style;
    // The choice runs opposite to the stored side: side 1 is choice 0 and side 0 is choice 1.
    // Storing turns it round again.
    r[4].value = std::int32_t{1 - p.side};
    r[0].flags = r[2].flags = 0;
    r[3].flags = 7;
    // Plain tick marks have no direction, so the control stays visible but locked for them.
    r[4].flags = p.style != kTickMarks ? 3 : kFlagsShownOnly;
}

void storeMarkerRow(GObj* obj, ControlRecord* r) {
    bool changed = false;
    if (obj->kind == kind::AngleMarker) {
        AngleMarkerData& data = angleMarkerData(obj);
        const std::int32_t arcs = std::clamp(r[1].integer() + 1, 1, kMaxAngleMarkerArcs);
        if (arcs != data.arcCount) {
            data.arcCount = arcs;
            // A changed count also becomes the default kept in the actions state; an unchanged one
            // leaves that default alone. The arrow below works the same way.
            actionsState().defaultAngleMarkerArcs = arcs;
            changed = true;
        }
        const std::int32_t arrow = r[2].integer() == 1 ? 1 : 0;
        if (arrow != (data.showArrow != 0 ? 1 : 0)) {
            data.showArrow = arrow;
            actionsState().defaultAngleMarkerArrow = arrow;
            changed = true;
        }
        // The reverse of loading: choice 2 gives construction 118. The clamp keeps the result
        // among the four angle marker constructions.
        const ConstraintId construction = constraint::AngleMarker_Simple + std::clamp(r[0].integer(), 0, 3);
        if (construction != obj->constraint) {
            obj->constraint = construction;
            changed = true;
        }
    } else {
        const PathMarkerProperties& now = pathMarkerData(obj).properties;
        // Edits go into a copy, so properties the page does not show are kept and the whole can be
        // compared with the present ones before anything is written.
        PathMarkerProperties block = now;
        block.ticks = std::clamp(r[1].integer() + 1, 1, kMaxPathMarkerTicks);
        block.style = std::clamp(r[3].integer(), 0, kMaxPathMarkerStyle);
        block.side = r[4].integer() == 1 ? 0 : 1;
        if (!(block == now)) {
            if (inToolSketch()) {
                pathMarkerData(obj).properties = block;
            } else {
                // Outside a tool's sketch the new properties are handed to the undo function and
                // are not written here directly.
                pushPathMarkerUndo(obj, &block, kPathMarkerChanged);
            }
            changed = true;
        }
    }
    // One recompute covers all the changes made above, and an untouched page causes none.
    if (changed) recomputeChanged(obj);
}

}  // namespace

// The position of a record in its block is what the load and store functions index by, so
// inserting or moving one here means changing them too. In the Opacity row, for example, record 0
// is the percentage and record 1 the perimeter box.
std::vector<ControlRecord> propertyRowDefaults(int row) {
    using namespace record_type;
    switch (row) {
    case property_row::Object:
        return {makeControlRecord(11, 0),
                makeControlRecord(11, 0),
                makeControlRecord(Check, 3, 1),
                makeControlRecord(Check, 0, 1),
                makeControlRecord(Choice, 3),
                makeControlRecord(Choice, 3),
                makeControlRecord(Check, 3, 1),
                [] {
                    ControlRecord r = makeControlRecord(StaticText, 3);
                    r.value = std::u16string();
                    return r;
                }()};
    case property_row::Label: {
        std::vector<ControlRecord> block = {makeControlRecord(TextBuffer, 7, kLabelCapacity),
                                            makeControlRecord(Check, 3, 1), makeControlRecord(3, 3),
                                            makeControlRecord(Check, 3, 1),
                                            makeControlRecord(RadioGroup, 0)};
        block[0].value = std::u16string();
        return block;
    }
    case property_row::Opacity: {
        std::vector<ControlRecord> block = {makeControlRecord(Real, 15, 100),
                                            makeControlRecord(Check, 7, 1)};
        block[0].value = 0.0;
        return block;
    }
    case property_row::Table:
        return {makeControlRecord(Check, 3, 1)};
    case property_row::Function:
        return {makeControlRecord(Integer, 3, kMostSmoothing), makeControlRecord(Check, 3, 1)};
    case property_row::Marker:
        return {makeControlRecord(RadioGroup, 3, 3), makeControlRecord(ChoiceToo, 3, 3),
                makeControlRecord(Check, 3, 1), makeControlRecord(RadioGroup, 7, 3),
                makeControlRecord(RadioGroup, 3, 1)};
    case property_row::Plot:
        return plotRowDefaults();
    case property_row::Value:
        return valueRowDefaults();
    case property_row::Axis: {
        std::vector<ControlRecord> block = {makeControlRecord(RadioGroup, 3, 1)};
        block[0].value = std::int32_t{0};
        return block;
    }
    default:
        // Any other row gets plain records, as many as propertyRowRecordCount gives for it.
        return std::vector<ControlRecord>(static_cast<std::size_t>(propertyRowRecordCount(row)));
    }
}

// A mode that is neither Load nor Store is taken as a revert. Label, Table, Marker and Axis have
// no branch for it, because their code here writes to the object just on store.
void runPropertyRow(int mode, GObj* obj, int row, ControlRecord* records) {
    switch (row) {
    case property_row::Object:
        if (mode == page_mode::Load) {
            loadObjectRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeObjectRow(obj, records);
        } else {
            revertObjectRow(obj, records);
        }
        // A hidden object does not stay selected.
        if (!inToolSketch() && obj->hidden != kShown && isSelectedGObj(*obj)) {
            deselectGObj(obj);
        }
        break;
    case property_row::Label:
        if (mode == page_mode::Load) {
            loadLabelRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeLabelRow(obj, records);
        }
        break;
    case property_row::Opacity:
        if (mode == page_mode::Load) {
            loadOpacityRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeOpacityRow(obj, records);
        } else {
            revertOpacityRow(obj);
        }
        break;
    case property_row::Table:
        if (mode == page_mode::Load) {
            loadTableRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeTableRow(obj, records);
        }
        break;
    case property_row::Marker:
        if (mode == page_mode::Load) {
            loadMarkerRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeMarkerRow(obj, records);
        }
        break;
    case property_row::Function:
        if (mode == page_mode::Load) {
            loadFunctionRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeFunctionRow(obj, records);
        } else {
            // Cancel puts back the strength from load; when nothing was changed live,
            // applySmoothing finds it equal and returns.
            applySmoothing(obj, propertiesState().smoothingAtLoad);
        }
        break;
    case property_row::Plot:
        runPlotRow(mode, obj, records);
        break;
    case property_row::Value:
        runValueRow(mode, obj, records);
        break;
    case property_row::Axis:
        if (mode == page_mode::Load) {
            loadAxisRow(obj, records);
        } else if (mode == page_mode::Store) {
            storeAxisRow(obj, records);
        }
        break;
    default:
        break;
    }
}

// Stores the row at once, then reads the opacity back, so the record shows the value the object
// has actually taken.
void applyOpacityLive(GObj* obj, ControlRecord* records) {
    storeOpacityRow(obj, records);
    if ((capabilities(obj) & kStyleHasOpacity) != 0) {
        records[0].value = static_cast<double>(obj->opacity) * 100.0;
    }
}

// Applies the strength alone; the choice of notation waits for the store.
void applySmoothingLive(GObj* obj, ControlRecord* records) {
    applySmoothing(obj, std::clamp(records[0].integer(), 0, kMostSmoothing));
}

}  // namespace trellion
