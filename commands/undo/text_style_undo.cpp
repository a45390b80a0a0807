/*
 * Applies a text style to the selected objects and records the result as one callback undo record.
 * The entry function copies the state of each object with a text category and the sketch's style
 * rows, makes the change, copies them again, and pushes the pair only when the two differ. Undo
 * and redo share one routine that writes either side of the pair back. Once pushed, the
 * heap-allocated pair belongs to the record, whose callback deletes it.
 */
#include "commands/undo/text_style_undo.h"

#include <array>
#include <cstring>
#include <vector>

#include "commands/undo/undo_list.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/labels/object_text_styles.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr std::int32_t kChangeUndoName = 28;
// The size of a text without one of its own.
constexpr std::int16_t kUnstyledSize = 12;

// What a style change touches on one object.
struct ObjectTextState {
    MfsTextStyle style;
    GObjColor color;
    LabelBox box;
    double labelParam;
    std::int16_t labelOffsetX;
    std::int16_t labelOffsetY;
};

using TextRows = std::array<MfsTextStyle, kTextCategoryCount>;

// Entry i of objects goes with entry i of both states vectors, so all three must have the same
// length before a replay. The objects are only pointed to, not owned.
struct TextStyleChange {
    std::vector<GObj*> objects;
    // [0] before the change, [1] after it.
    std::vector<ObjectTextState> states[2];
    TextRows rows[2];
};

ObjectTextState stateOf(const GObj* obj) {
    return {obj->labelStyle, obj->color, obj->labelBox, obj->label.labelParam, obj->label.labelOffsetX,
            obj->label.labelOffsetY};
}

bool sameState(const ObjectTextState& a, const ObjectTextState& b) {
    // The box and label parameter are compared byte by byte, so an unchanged NaN counts as equal,
    // while 0.0 and -0.0 count as a change.
    return a.style == b.style && a.color == b.color && std::memcmp(&a.box, &b.box, sizeof a.box) == 0 &&
           std::memcmp(&a.labelParam, &b.labelParam, sizeof a.labelParam) == 0 &&
           a.labelOffsetX == b.labelOffsetX && a.labelOffsetY == b.labelOffsetY;
}

bool sameRows(const TextRows& a, const TextRows& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

bool hasTextCategory(const GObj* obj) {
    const int category = kindClass(obj->kind).textCategory;
    return category >= 0 && category < kTextCategoryCount;
}

void invalidateWithLabel(GObj* obj) {
    invalidateGObj(obj);
    if (obj->defined && obj->hidden == kShown && obj->label.showLabel) invalidateLabelRect(obj);
}

void restore(TextStyleChange& change, int side) {
    Sketch* sketch = currentSketch();
    for (std::size_t i = 0; i < change.objects.size(); ++i) {
        GObj* obj = change.objects[i];
        const ObjectTextState& state = change.states[side][i];
        // Called while the old label place is still set, and again after the new one is written,
        // so both areas are redrawn.
        invalidateWithLabel(obj);
        obj->labelStyle = state.style;
        obj->color = state.color;
        const int category = kindClass(obj->kind).textCategory;
        if (category == kTextTexts || category == kTextValues) {
            if (auto caption = modelServices().setCaptionStyle) caption(obj, state.style);
        }
        refreshTextGObj(obj, false);
        // The places the change left, not ones worked out afresh.
        obj->labelBox = state.box;
        obj->label.labelParam = state.labelParam;
        obj->label.labelOffsetX = state.labelOffsetX;
        obj->label.labelOffsetY = state.labelOffsetY;
        invalidateWithLabel(obj);
        // replayUndoRecord clears the selection before it plays a record, so the changed objects
        // are selected again here; hidden or undefined ones stay out.
        if (obj->defined && obj->hidden == kShown && !isSelectedGObj(*obj)) selectGObj(obj);
    }
    if (sketch != nullptr) sketch->prefs.textTypeStyles = change.rows[side];
    if (auto mark = modelServices().markCommandGroupsDirty) mark(commandGroupBit(14));
}

int textStyleUndo(void* data, int message, UndoCallbackName* name) {
    auto* change = static_cast<TextStyleChange*>(data);
    switch (message) {
        // Both release messages free the same data, whether or not the change stands.
        case 0:
        case 1:
            delete change;
            return 0;
        case 2:
            restore(*change, 0);
            return 0;
        case 3:
            restore(*change, 1);
            return 0;
        default:
            if (name != nullptr) name->action = kChangeUndoName;
            return 0;
    }
}

}  // namespace

void applySelectionTextStyleWithUndo(const MfsTextStyle& style, bool asDefault, int sizeStep) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || (isTextEditActive() && inPlaceEdit().textMode == 1)) {
        MfsTextStyle stepped = style;
        MfsTextStyle current{};
        // This path passes on a finished size, so the step is worked out here: a current size of 0
        // steps from 12.
        if (sizeStep != 0 && getSelectionTextStyle(&current))
            stepped.size = fontSizeStep(current.size != 0 ? current.size : kUnstyledSize, sizeStep);
        applySelectionTextStyle(stepped, asDefault);
        return;
    }
    auto* change = new TextStyleChange;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        if (!hasTextCategory(obj)) continue;
        change->objects.push_back(obj);
        change->states[0].push_back(stateOf(obj));
    }
    change->rows[0] = sketch->prefs.textTypeStyles;
    if (sizeStep == 0) {
        applySelectionTextStyle(style, asDefault);
    } else {
        applyTextStyleToSelection(style, sizeStep, !asDefault);
        if (auto modified = modelServices().markDocumentModified) modified(sketch);
    }
    // Comparing the rows too means a changed default is recorded even when no object was.
    bool changed = !sameRows(change->rows[0], sketch->prefs.textTypeStyles);
    for (std::size_t i = 0; i < change->objects.size(); ++i) {
        // Runs for every object, even once a difference is found, because redo reads a state for
        // each.
        change->states[1].push_back(stateOf(change->objects[i]));
        changed = changed || !sameState(change->states[0][i], change->states[1][i]);
    }
    change->rows[1] = sketch->prefs.textTypeStyles;
    if (!changed) {
        delete change;
        return;
    }
    // The change is already made, so it is not performed again. If no record can be allocated, the
    // callback gets message 1 and deletes the data, so it must not be touched after this call.
    pushCallbackUndo(textStyleUndo, false, change);
}

}  // namespace trellion
