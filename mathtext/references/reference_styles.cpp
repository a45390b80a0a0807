/*
 * Writes the look of a pointer state onto the shown alternative of a choice node. The look sits in
 * a style node at the root of that alternative, inserted when missing and reused on later calls,
 * so moving between states only rewrites its fields. The highlight of the target object is
 * separate and touches no tree.
 */
#include "mathtext/references/reference_styles.h"

#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/objects/gobj.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr std::int16_t kOn = 2;
constexpr std::int16_t kOff = 1;
// Colours hold each component plus one.
constexpr MfsTextStyle kPlainReference{.underline = kOff};
// Blue 256 is component 255, and red and green 1 are component 0.
constexpr MfsTextStyle kHoveredReference{
    .underline = kOn, .red = 1, .green = 1, .blue = 256};
constexpr MfsTextStyle kPressedReference{
    .underline = kOn, .red = 205, .green = 1, .blue = 1};

constexpr int kUnderlineField = 4;
constexpr int kColourFields = 3;

}  // namespace

const MfsTextStyle& hotTargetStyle(int state) {
    return state == 1 ? kHoveredReference : state == 2 ? kPressedReference : kPlainReference;
}

void drawReferenceNode(MfsNode* node, int state) {
    if (node == nullptr || node->kind != kMfsChoice) {
        return;
    }
    // The index counts from one, and a non-null tree proves it lies within the array, so index - 1
    // below is a valid slot.
    std::int32_t index = 0;
    MfsNode* shown = getMfsChoice(node, &index);
    if (shown == nullptr) {
        return;
    }
    if (shown->kind != kMfsStyle) {
        // Allocated before anything is relinked, so a failure leaves the node as it was.
        MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
        if (style == nullptr) {
            return;
        }
        // The shown tree moves under the style node in its alternative's place.
        mfsTail<MfsChoiceTail>(node)->alternatives[index - 1].tree = style;
        adoptMfsChild(style, shown);
        shown = style;
    }
    const MfsTextStyle& look = hotTargetStyle(state);
    setMfsStyleField(shown, kUnderlineField, look.underline);
    // The colours are written for the plain state too; otherwise the blue or red of the previous
    // state would stay.
    for (int i = 0; i < kColourFields; ++i) {
        setMfsStyleField(shown, kFirstColourField + i, textStyleField(look, kFirstColourField + i));
    }
    markMfsDirty(node);
}

void setReferenceTargetHighlight(GObj* obj, bool highlighted) {
    const std::int16_t bits = highlighted
                                  ? static_cast<std::int16_t>(obj->highlightBits | kHighlighted)
                                  : static_cast<std::int16_t>(obj->highlightBits & ~kHighlighted);
    // Setting the same state again invalidates nothing.
    if (bits != obj->highlightBits) {
        obj->highlightBits = bits;
        invalidateGObj(obj);
    }
}

}  // namespace trellion
