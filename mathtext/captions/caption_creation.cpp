/*
 * Builds text objects in two ways: an empty caption at a point, and a text whose content is a
 * reference to another object. Both paths fill a TextCreationData with style, origin and a line
 * tree, hand it to createGObj together with a header, then recompute the object before laying it
 * out. The caption path may go on into the editor, while the other records undo and selects the
 * result. The remaining functions choose a wrap width, reveal a hidden target and compare the
 * baselines of two texts.
 */
#include "mathtext/captions/caption_creation.h"

#include <algorithm>

#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/creation/default_position.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// A live reference to the second parent's first part.
constexpr std::int32_t kPeggedReference = 2;

MfsTextStyle textStyleOfObject(GObj* obj) {
    // Kinds without text callbacks fall back on the label style kept in the object itself.
    const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
    return ops != nullptr ? *ops->textStyle(obj) : obj->labelStyle;
}

// The baseline of the text and whether it begins with a centred line.
int baselineOf(const GObj* obj, bool* centred, int* firstLineHeight) {
    const MfsNode* tree = textData(obj).tree;
    const int top = obj->screenBox.top + captionMargins(obj).vertical;
    *centred = false;
    *firstLineHeight = 0;
    // Without a tree there is no ascent to add, so the top inside the margin stands in for the
    // baseline and both outputs keep their defaults.
    if (tree == nullptr) {
        return top;
    }
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    getMfsLinesInfo(const_cast<MfsNode*>(tree), &count, &alignment, &wrap);
    const MfsNode* lines = findMfsLineNode(const_cast<MfsNode*>(tree));
    if (lines != nullptr && lines->firstChild != nullptr) {
        *centred = alignment == kMfsAlignCentre;
        *firstLineHeight = lines->firstChild->ascent + lines->firstChild->descent;
    }
    return top + tree->ascent;
}

}  // namespace

std::int32_t newCaptionWrapWidth(std::int32_t width, std::int16_t x) {
    if (width != 0) {
        return width;
    }
    const Rect16* visible = currentVisibleRect();
    if (visible == nullptr) {
        return kLeastCaptionWidth;
    }
    const std::int32_t third = (visible->right - visible->left) / 3;
    // In a view from 0 to 600 a third is 200. At x = 100 the room is 480, so 200 wins; at x = 500
    // it is 80, so 80 wins; at x = 590 it is -10 and the minimum of 20 applies.
    const std::int32_t room = visible->right - x - kLeastCaptionWidth;
    return std::max(std::min(third, room), kLeastCaptionWidth);
}

VqdErrTag createCaption(std::int32_t width, std::int16_t x, std::int16_t y, bool editMode,
                        GObj** made, std::int32_t heightHint) {
    if (made != nullptr) {
        *made = nullptr;
    }
    TextCreationData data;
    data.style = defaultCaptionStyle();
    data.origin = Point16{x, y};
    data.tree = newMfsNode(kMfsEmpty, nullptr, 0);
    if (data.tree == nullptr || ensureMfsLines(&data.tree, 0, newCaptionWrapWidth(width, x)) == 0) {
        freeMfsTree(data.tree);
        return kResultOutOfMemory;
    }
    GObjHead head;
    head.constraint = constraint::Free;
    head.kind = kind::Text;
    head.genus = genus::Caption;
    GObj* caption = createGObj({.templ = &head, .kindArgument = &data, .insert = true});
    if (caption == nullptr) {
        return kResultOutOfMemory;
    }
    recomputeGObj(caption, nullptr, false);
    layoutTextObject(caption);
    if (editMode) {
        // The caption is already in the sketch when editing starts, so a failed start has to
        // destroy it to leave nothing made; *made is still null at that point.
        const VqdErrTag begun = beginCaptionEdit(caption, true, false, heightHint);
        if (begun != kResultSuccess) {
            destroyGObj(caption, true, true);
            return begun;
        }
        // A width drawn with the Text tool stays the text's width.
        if (width != 0) {
            keepTextEditWidth();
        }
    }
    if (made != nullptr) {
        *made = caption;
    }
    return kResultSuccess;
}

}  // namespace trellion

namespace trellion {

GObj* createPeggedText(GObj* object, GObj* other) {
    if (object == nullptr || other == nullptr) {
        return nullptr;
    }
    TextCreationData data;
    data.style = textStyleOfObject(object);
    data.origin = defaultNewGObjPosition(kind::Text);
    data.tree = newMfsNode(kMfsChoice, nullptr, kPeggedReference);
    ListRef parents = 0;
    // The order of appending fixes the reference: other becomes parent 1 and object parent 2, the
    // one kPeggedReference names and revealPeggedTarget reads at index 1.
    if (data.tree == nullptr || ensureMfsLines(&data.tree, 0, 0) == 0 ||
        !listAppendPointer(&parents, other) || !listAppendPointer(&parents, object)) {
        freeMfsTree(data.tree);
        freeList(&parents);
        return nullptr;
    }
    GObjHead head;
    head.constraint = constraint::Pegged;
    head.kind = kind::Text;
    GObj* pegged = createGObj(
        {.templ = &head, .kindArgument = &data, .parents = parents, .insert = true});
    if (pegged == nullptr) {
        return nullptr;
    }
    recomputeGObj(pegged, nullptr, false);
    layoutTextObject(pegged);
    if (recordGObjCreationUndo(kCreatedNew, pegged, true) == nullptr) {
        return nullptr;
    }
    deselectAll();
    selectGObj(pegged);
    return pegged;
}

GObj* createPeggedTextFromSelection() {
    const Sketch* sketch = currentSketch();
    GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
    GObj* second = first != nullptr ? first->nextSelected : nullptr;
    // Exactly two selected objects are accepted; fewer, or a third one, give null.
    if (second == nullptr || second->nextSelected != nullptr) {
        return nullptr;
    }
    // When only the first is a point, the pair is swapped so that the point becomes other and the
    // text refers to the non-point object. Two points stay in selection order.
    if (first->kind == kind::Point && second->kind != kind::Point) {
        std::swap(first, second);
    }
    return createPeggedText(first, second);
}

bool revealPeggedTarget(GObj* obj) {
    if (obj->constraint != constraint::Pegged) {
        return false;
    }
    GObj* target = listPointer<GObj>(obj->parents, 1);
    if (target == nullptr || confirmError(1, kResultMergedText, 0) == 0) {
        return false;
    }
    // A target already visible is left as it is, and the answer is still true.
    if (target->hidden != kShown) {
        setGObjHidden(target, kShown, true);
    }
    return true;
}

void textBaselines(const GObj* obj, const GObj* other, int* y, int* y2) {
    bool centred = false;
    bool otherCentred = false;
    int height = 0;
    int otherHeight = 0;
    *y = baselineOf(obj, &centred, &height);
    *y2 = baselineOf(other, &otherCentred, &otherHeight);
    // Two centred or two uncentred texts compare by their plain baselines. If only obj is centred
    // and its first line is 13 high, y moves up by 6, as integer division drops the half.
    if (centred != otherCentred) {
        if (centred) {
            *y -= height / 2;
        } else {
            *y2 -= otherHeight / 2;
        }
    }
}

}  // namespace trellion
