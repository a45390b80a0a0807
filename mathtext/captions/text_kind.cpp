/*
 * Connects the text kind to the object model: a start-up call fills the kind's row and registers
 * the computes, category updaters and service entries through which the rest of the engine reaches
 * captions. The computes rebuild a text's references through a hook, unless the rebuild is put
 * off, in which case the object may be marked as pending. A pegged text goes through the same
 * rebuild and is then centred on its first parent, so its size must be known by that time.
 */
#include "mathtext/captions/text_kind.h"

#include "mathtext/captions/caption_old_reader.h"
#include "mathtext/captions/caption_record.h"
#include "mathtext/captions/caption_undo.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_node.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_functions.h"
#include "model/geometry/points_and_lines.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/objects/queries/used_dependents.h"

namespace trellion {

namespace {

int captionColourClass(const GObj*) {
    return kCaptionColourClass;
}

void relayoutAfterPrinting(GObj* obj) {
    if (givenIndexOf(*obj) == kNotAGiven) {
        relayoutTextObject(obj);
    }
}

// Text-category updaters of texts and of values: their own text is laid out
// again (the value kinds keep the same fields at the start of their data).
void refreshTextLayout(GObj* obj) {
    // The callbacks mark the kinds whose data begins with the text fields that the relayout reads;
    // other objects are passed over.
    if (kindClass(obj->kind).textObjectCallbacks != nullptr) {
        relayoutTextObject(obj);
    }
}

void setCaptionStyle(GObj* obj, const MfsTextStyle& style) {
    const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
    if (ops != nullptr && ops->setTextStyle != nullptr) {
        ops->setTextStyle(obj, style);
    }
}

// Whether the rebuild goes ahead; otherwise the object may be marked to
// rebuild later.
bool rebuildsNow(GObj* obj) {
    // A deferral of 2 or more refuses without leaving a mark. At 1, or for a hidden object, the
    // rebuild is put off and marked if the object shares its kind data or has no used dependent; a
    // hidden text with its own data and a used dependent is still rebuilt at once.
    const std::int32_t deferral = mathTextState().referenceRefreshDeferral;
    if (deferral > 1) {
        return false;
    }
    if (deferral == 1 || obj->hidden != kShown) {
        if (obj->sharesKindData || !hasUsedDependent(obj)) {
            textData(obj).refreshPending = 1;
            return false;
        }
    }
    return true;
}

// A point gives its exact location, other kinds the middle of their screen box: sides at 10 and 21
// give 15.5, and the half is kept until the caller rounds.
DPoint anchorOf(const GObj* parent) {
    if (parent->kind == kind::Point) {
        return pointData(const_cast<GObj*>(parent)).location;
    }
    const Rect16& box = parent->screenBox;
    return DPoint{(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
}

}  // namespace

void computeCompositeText(GObj* obj, GObj* const* parents) {
    if (!rebuildsNow(obj)) {
        return;
    }
    // Cleared before the rebuild, so a mark set while it runs is not lost.
    textData(obj).refreshPending = 0;
    if (auto rebuild = textReferenceHooks().rebuildCompositeText) {
        rebuild(obj, parents);
    }
}

void computePeggedText(GObj* obj, GObj* const* parents) {
    // The rebuild comes first because it can change the size to be centred. The centring below
    // still runs when the rebuild was put off, so the text follows its parent.
    computeCompositeText(obj, parents);
    if (parents == nullptr || parents[0] == nullptr) {
        return;
    }
    // Centred on its laid-out size: a box still as read (or made) has none.
    const MfsNode* tree = textData(obj).tree;
    if (tree != nullptr && tree->dirty != kMfsMeasured) {
        layoutTextObject(obj);
    }
    const DPoint at = anchorOf(parents[0]);
    Rect16& box = obj->screenBox;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    box.left = roundToSketchCoordinate(at.x - width / 2.0);
    box.top = roundToSketchCoordinate(at.y - height / 2.0);
    // The far sides are counted from the rounded near ones, not rounded themselves: a box 41 wide
    // stays 41 wide wherever its centre falls.
    box.right = clampToInt16(box.left + width);
    box.bottom = clampToInt16(box.top + height);
}

void installTextKind() {
    KindClass& text = kindClassForSetup(kind::Text);
    text.recordSize = sizeof(GObj) + sizeof(TextData);
    text.draw = drawScaledTextObject;
    text.leavePrintMode = relayoutAfterPrinting;
    text.hitTest = textObjectHit;
    text.initData = initTextKindData;
    text.freeData = freeTextKindData;
    text.shallowCopy = shallowCopyTextObject;
    // The row keeps a pointer, so the table must outlive it; it has static storage.
    text.textObjectCallbacks = &textObjectOps();
    text.colourClass = captionColourClass;
    setConstraintCompute(constraint::CompositeText, computeCompositeText);
    setConstraintCompute(constraint::Pegged, computePeggedText);
    setTextCategoryUpdater(kTextTexts, refreshTextLayout);
    setTextCategoryUpdater(kTextValues, refreshTextLayout);
    text.clickTracker = textClickTracker;
    text.streamData = streamCaptionRecord;
    text.writeHook = textKindWriteHook;
    ModelServices& services = modelServices();
    services.setCaptionStyle = setCaptionStyle;
    services.swapCaptionText = swapCaptionText;
    services.freeCaptionEditRecord = freeCaptionEditRecord;
    services.moveCaptionMargin = moveCaptionMargin;
    installInPlaceEditServices();
}

}  // namespace trellion
