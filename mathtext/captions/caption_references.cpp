/*
 * Finds, frames and tracks the live references inside a caption. Each reference is a part with a
 * node in the caption's tree and the position of its target among the caption's parents;
 * liveRefRect turns the node into a box in the caption's screen coordinates, on which drawing,
 * tracking and finding the part under a point rest. A tracker runs from begin through moves to an
 * end, and the highlighted list it changes is the one drawHighlightedRefs reads.
 */
#include "mathtext/captions/caption_references.h"

#include "core/memory/list_arena.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/references/reference_styles.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr int kHighlightFrame = 0;

MfsNode* captionText(const GObj* obj, std::int32_t) {
    ReferenceHost host;
    return referenceHostOf(const_cast<GObj*>(obj), &host) ? host.tree : nullptr;
}

std::int32_t captionCanonicalPart(const GObj*, std::int32_t) {
    return kPartValueDisplay;
}

GObj* targetOf(GObj* caption, const ReferencePart& record) {
    int count = 0;
    listCount(caption->parents, &count);
    // Positions count from 1, so 2 picks the parent at index 1; 0 or a position past the last
    // parent gives null.
    const int position = record.position - 1;
    return position >= 0 && position < count ? listPointer<GObj>(caption->parents, position)
                                             : nullptr;
}

void setPressed(ReferenceTracker* tracker, bool inside) {
    // Repeated moves with the same state stop here, which keeps the part from being added to the
    // highlighted list twice.
    if (tracker->inside == inside) {
        return;
    }
    tracker->inside = inside;
    ReferenceHost host;
    // Only the highlighted list depends on the host; the target's highlight and the redraw follow
    // regardless.
    if (referenceHostOf(tracker->caption, &host) && host.highlighted != nullptr) {
        const auto item = static_cast<ListItem>(tracker->index);
        if (inside) {
            listAppend(host.highlighted, item);
        } else {
            listRemove(*host.highlighted, item, 1);
        }
    }
    setReferenceTargetHighlight(tracker->target, inside);
    invalidateGObj(tracker->caption);
}

}  // namespace

bool hitParameterValue(GObj* obj, Point16 point, int* index) {
    auto editBox = objectTextServices().hasValueEditBox;
    auto valueBox = textReferenceHooks().valueReferenceBox;
    Rect16 box{};
    // The order of these terms matters: the hooks are tested before they are called, and the box
    // is read only after valueBox has filled it.
    if (obj == nullptr || editBox == nullptr || valueBox == nullptr || !editBox(obj) ||
        !valueBox(obj, &box) || !pointInRect16(box, point)) {
        return false;
    }
    if (index != nullptr) {
        *index = kValueReferenceIndex;
    }
    return true;
}

const KindPartOps kTextPartOps{
    .table = nullptr,
    .options = [](const GObj*, std::int32_t, PartOptions* options) { options->ownTree = true; },
    .text = captionText,
    .canonical = captionCanonicalPart,
};

bool liveRefRect(int index, GObj* caption, Rect16* rect) {
    ReferenceHost host;
    if (!referenceHostOf(caption, &host) || !caption->defined || index < 0 ||
        index >= referencePartCount(*host.parts) || host.tree == nullptr) {
        return false;
    }
    Rect16 box{};
    if (!mfsNodeBoxInRoot(referencePartAt(*host.parts, index).node, &box)) {
        return false;
    }
    const TextMargins margins = captionMargins(caption);
    const int x = caption->screenBox.left + margins.horizontal;
    // Node boxes are measured from the root's baseline, so its ascent is added. With the caption's
    // top at 50, margin 2 and ascent 12, y is 64, and a box top of -10 lands at 54.
    const int y = caption->screenBox.top + margins.vertical + host.tree->ascent;
    *rect = Rect16{clampToInt16(box.left + x), clampToInt16(box.top + y),
                   clampToInt16(box.right + x), clampToInt16(box.bottom + y)};
    return true;
}

bool compositeTextPartRect(GObj* caption, Point16 point, GObj** target, int* index) {
    ReferenceHost host;
    if (!referenceHostOf(caption, &host)) {
        return false;
    }
    const int count = referencePartCount(*host.parts);
    // Parts are tried in order and the first hit wins; targets that are captions themselves are
    // passed over. Without a hit, target and index stay untouched.
    for (int i = 0; i < count; ++i) {
        Rect16 box{};
        GObj* candidate = targetOf(caption, referencePartAt(*host.parts, i));
        if (candidate != nullptr && !genusIsA(candidate->genus, genus::Caption) &&
            liveRefRect(i, caption, &box) && pointInRect16(box, point)) {
            *target = candidate;
            *index = i;
            return true;
        }
    }
    return false;
}

void drawHighlightedRefs(GObj* caption, DrawPort* port) {
    ReferenceHost host;
    DrawPortServices* services = drawPortServices();
    if (services == nullptr || !referenceHostOf(caption, &host) || host.highlighted == nullptr) {
        return;
    }
    int count = 0;
    listCount(*host.highlighted, &count);
    for (int i = 0; i < count; ++i) {
        Rect16 box{};
        // Entries are part indices, and one for which no box can be found is passed over.
        if (liveRefRect(static_cast<int>(listItem(*host.highlighted, i)), caption, &box)) {
            services->drawRoundedHighlightFrame(kHighlightFrame, box, port);
        }
    }
}

bool beginReferenceTracker(GObj* caption, Point16 point, ReferenceTracker* tracker) {
    GObj* target = nullptr;
    int index = -1;
    if (!compositeTextPartRect(caption, point, &target, &index)) {
        return false;
    }
    *tracker = ReferenceTracker{caption, target, index, false};
    if (const auto reveal = mathTextState().startReferenceReveal) {
        reveal(target);
    }
    // The tracker starts out as not inside, so this first move is what switches the highlight on.
    moveReferenceTracker(tracker, point);
    return true;
}

void moveReferenceTracker(ReferenceTracker* tracker, Point16 point) {
    Rect16 box{};
    setPressed(tracker, liveRefRect(tracker->index, tracker->caption, &box) &&
                            pointInRect16(box, point));
}

void endReferenceTracker(ReferenceTracker* tracker, Point16 point, bool released) {
    Rect16 box{};
    const bool inside = released && liveRefRect(tracker->index, tracker->caption, &box) &&
                        pointInRect16(box, point);
    // The highlight goes before a button is pressed, and also when released is false, in which
    // case the tracking ends without a press.
    setPressed(tracker, false);
    const MathTextState& state = mathTextState();
    if (inside && tracker->target->kind == kind::Button && state.pressReferencedButton != nullptr) {
        state.pressReferencedButton(tracker->target);
    }
    // Pairs with the reveal started in beginReferenceTracker and runs whether or not a button was
    // pressed.
    if (state.finishReferenceReveal != nullptr) {
        state.finishReferenceReveal();
    }
}

}  // namespace trellion
