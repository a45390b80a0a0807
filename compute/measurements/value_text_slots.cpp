/*
 * Lets value objects be drawn, hit and laid out as captions by copying the text kind's entries
 * into their kind classes. It also registers the relayout for changes of text style and computes
 * where the caption tree is drawn.
 */
#include "compute/measurements/value_text_slots.h"

#include "compute/measurements/measurement.h"
#include "compute/parameters/parameter_click.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/layout/batch_measuring.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_node.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

// The entries are copied as they are at this moment, so a later change to the text kind does not
// reach the value kinds.
void shareCaptionSlots(KindClass& value, const KindClass& text) {
    value.draw = text.draw;
    value.hitTest = text.hitTest;
    value.meetsRect = text.meetsRect;
    value.labelAnchor = text.labelAnchor;
    value.colourClass = text.colourClass;
    value.textObjectCallbacks = text.textObjectCallbacks;
}

// The text-category refresh of values (a style or print mode changed): the
// whole caption is measured again.
void relayoutValueObject(GObj* obj) {
    if (MfsNode* caption = measureData(obj).caption) {
        // Marking the whole tree dirty forces a full measure; layoutValueObject alone would keep
        // the sizes of unchanged branches.
        markMfsTreeDirty(caption);
    }
    layoutValueObject(obj);
}

}  // namespace

void installValueTextSlots() {
    setTextCategoryUpdater(kTextValues, relayoutValueObject);
    const KindClass& text = kindClass(kind::Text);
    shareCaptionSlots(kindClassForSetup(kind::Measure), text);
    KindClass& expression = kindClassForSetup(kind::Expression);
    shareCaptionSlots(expression, text);
    // Only expressions get this tracker, since parameters are expressions and measurements have no
    // value to step.
    expression.clickTracker = parameterClickTracker;
}

void layoutValueObject(GObj* obj) {
    // Without the callbacks the kind has no text operations to lay it out with, so nothing is
    // done.
    if (kindClass(obj->kind).textObjectCallbacks == nullptr) {
        return;
    }
    // Without a measuring port (no display yet) the text is laid out when it
    // is first drawn.
    BatchMeasuring measuring;
    if (batchMeasuringPort() != nullptr) {
        layoutTextObject(obj);
    }
}

Point16 valueCaptionOrigin(const GObj* obj) {
    const TextMargins margins = captionMargins(obj);
    const MfsNode* caption = measureData(obj).caption;
    // An object without a caption uses ascent 0. With a box top of 100, a vertical margin of 2 and
    // an ascent of 12, the origin's y is 114.
    const int ascent = caption != nullptr ? caption->ascent : 0;
    return Point16{clampToInt16(obj->screenBox.left + margins.horizontal),
                   clampToInt16(obj->screenBox.top + margins.vertical + ascent)};
}

}  // namespace trellion
