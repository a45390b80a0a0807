/*
 * Connects live references to captions. The installer at the end fills the text reference hooks
 * and some model services, and the functions before it adapt a text object to the general
 * reference code. A text object is a host only while its constraint is composite or pegged; its
 * tree, record list and flags are then handed out as a ReferenceHost that points into the object's
 * own text data. The installer must run before captions are refreshed, because until the host
 * lookup is set no object counts as a host.
 */
#include "mathtext/references/live_references.h"

#include <new>

#include "core/memory/memory_reserve.h"
#include "mathtext/captions/caption_references.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/part_menu.h"
#include "mathtext/references/reference_insertion.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/references/reference_styles.h"
#include "mathtext/references/reference_targets.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/object_chain.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// A free caption fails this test, so once dropDeadReferences has made a caption free the other
// functions here pass over it.
bool holdsReferences(const GObj* obj) {
    return obj->kind == kind::Text && (obj->constraint == constraint::CompositeText ||
                                       obj->constraint == constraint::Pegged);
}

// The host gets the tree pointer but the addresses of the record list and the flags, so writing
// through it changes the caption itself. When the answer is false the host is left as it was.
bool captionHost(GObj* obj, ReferenceHost* host) {
    if (!holdsReferences(obj)) {
        return false;
    }
    TextData& data = textData(obj);
    *host = ReferenceHost{obj,           data.tree,           &data.referenceParts,
                          &data.refreshing, &data.refreshPending, &data.highlightedRefs};
    return true;
}

// Callers hold this as a plain TextTracker. The callbacks below cast it back, which is valid only
// for trackers made by referenceTracker.
struct ReferenceTextTracker : TextTracker {
    ReferenceTracker reference;
};

void moveReference(TextTracker* tracker, Point16 point) {
    moveReferenceTracker(&static_cast<ReferenceTextTracker*>(tracker)->reference, point);
}

void endReference(TextTracker* tracker, Point16 point, bool released) {
    endReferenceTracker(&static_cast<ReferenceTextTracker*>(tracker)->reference, point, released);
}

// The object was built by placement new in a block from allocWithReserve, so the destructor is
// called by hand and the block goes back through freeWithReserve; a plain delete would not match.
void releaseReference(TextTracker* tracker) {
    auto* own = static_cast<ReferenceTextTracker*>(tracker);
    own->~ReferenceTextTracker();
    freeWithReserve(own);
}

// With a null tracker this is only a hit test and allocates nothing. A miss returns false without
// writing to the tracker; running out of memory returns false with it set to null.
bool referenceTracker(GObj* caption, Point16 point, int, TextTracker** tracker) {
    GObj* target = nullptr;
    int index = -1;
    if (!compositeTextPartRect(caption, point, &target, &index)) {
        return false;
    }
    if (tracker == nullptr) {
        return true;
    }
    void* block = allocWithReserve(sizeof(ReferenceTextTracker), kAllocZero);
    if (block == nullptr) {
        *tracker = nullptr;
        return false;
    }
    auto* made = new (block) ReferenceTextTracker;
    made->move = moveReference;
    made->end = endReference;
    made->release = releaseReference;
    made->object = caption;
    made->prompt = referencePressPrompt(target);
    beginReferenceTracker(caption, point, &made->reference);
    *tracker = made;
    return true;
}

// The part menu of a modified click while a caption is edited, its rows
// measured in the style of new caption text.
int choosePartFromMenu(GObj* target, Point16 point) {
    const KindPartOps* ops = objectPartOps(target);
    int count = 0;
    // Without a chooser to show it there is no menu either.
    if (ops->table == nullptr || ops->table(target, &count) == nullptr || count < 2 ||
        mathTextState().partMenuChooser == nullptr) {
        // Decided before a measuring port is taken: with fewer than two rows or no chooser,
        // popupPartMenu would build nothing.
        return kNoPartMenu;
    }
    DrawPortServices* services = drawPortServices();
    DrawContext context;
    // The port is needed only while the menu's items are laid out and shown. The release below
    // repeats the same null test, so each acquire has its release.
    context.port = services != nullptr ? services->acquireMeasuringPort(nullptr) : nullptr;
    context.style = defaultCaptionStyle();
    const std::int32_t part = popupPartMenu(target, point, context);
    if (services != nullptr) {
        services->releaseMeasuringPort(context.port);
    }
    return part;
}

void storeNodes(GObj* caption) {
    ReferenceHost host;
    if (captionHost(caption, &host)) {
        storeReferenceRecords(*host.parts, host.tree);
    }
}

}  // namespace

bool dropDeadReferences(GObj* caption) {
    ReferenceHost host;
    if (!captionHost(caption, &host)) {
        return true;
    }
    ListRef parents = 0;
    // The old parents must still be in place here, because each node finds its target by an index
    // into them. On failure the new list is empty and the nodes are dead, so the caption goes the
    // same way as one with no live target left.
    const bool rebuilt = rebuildReferences(caption->parents, host.tree, &parents);
    unlinkFromParents(caption);
    freeList(&caption->parents);
    if (parents != 0) {
        attachParents(caption, parents);  // takes the list, or frees it
    }
    // The caption's own field is tested and not the local list, since attaching may have freed
    // that list.
    if (caption->parents == 0) {
        caption->constraint = constraint::Free;
        caption->genus = genus::Caption;
    }
    // The old records hold positions in the old parents, so new ones are collected from the
    // renumbered tree. The host is looked up again because a caption that has just become free is
    // no longer a host and gets no records.
    freeList(host.parts);
    if (captionHost(caption, &host)) {
        collectRefNodes(caption->parents, host.parts, kAppendRefParts, host.tree);
    }
    invalidateGObj(caption);
    return rebuilt;
}

namespace {

// The object a live reference node of a caption in the current sketch
// stands for, found through the captions' reference records.
GObj* referenceNodeTarget(MfsNode* node) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr || node == nullptr) {
        return nullptr;
    }
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (!holdsReferences(obj)) {
            continue;
        }
        // Nodes are matched by address, so a node is found only after its address has been stored
        // in a record.
        const ListRef parts = textData(obj).referenceParts;
        for (int i = 0, n = referencePartCount(parts); i < n; ++i) {
            const ReferencePart record = referencePartAt(parts, i);
            if (record.node == node) {
                // Records count parents from 1 and the list counts from 0: position 3 in a record
                // is item 2 of the parents.
                return listPointer<GObj>(obj->parents, record.position - 1);
            }
        }
    }
    return nullptr;
}

}  // namespace

void installLiveReferences() {
    setReferenceHostOf(captionHost);
    kindClassForSetup(kind::Text).partOps = [](const GObj*) { return &kTextPartOps; };
    TextReferenceHooks& hooks = textReferenceHooks();
    hooks.referenceWordCount = [](GObj* caption) { return countRefWords(textData(caption).tree); };
    hooks.storeReferenceNodes = storeNodes;
    hooks.rebuildCompositeText = [](GObj* caption, GObj* const*) { rebuildCompositeText(caption); };
    hooks.drawHighlightedReferences = [](GObj* caption, DrawPort* port, float) {
        drawHighlightedRefs(caption, port);
    };
    hooks.referenceTracker = referenceTracker;
    hooks.markReferenceTargets = [](GObj* caption) { markReferenceTargets(caption); };
    // A reference picked while a caption is edited goes in at the editor's
    // caret and joins the edit's references; its flight starts at the target.
    hooks.insertReference = [](GObj* target, int part) {
        InPlaceEdit& edit = mathTextState().inPlaceEdit;
        // Without an open editor there is no caret to insert at; 0 tells the caller that nothing
        // went in.
        if (edit.editor == nullptr || target == nullptr) {
            return 0;
        }
        const Rect16& box = target->screenBox;
        // The edges are added as int, so 20000 and 30000 give 25000 without overflowing 16 bits.
        const Point16 centre{static_cast<std::int16_t>((box.left + box.right) / 2),
                             static_cast<std::int16_t>((box.top + box.bottom) / 2)};
        return insertReferenceAtCaret(edit.editor, &edit.references, part, target, centre) ? 1 : 0;
    };
    hooks.choosePart = choosePartFromMenu;
    hooks.detachReferences = detachPastedReferences;
    // The list goes over by value, since rebinding looks targets up in it and adds none.
    hooks.rebindReferences = [](MfsNode* tree, ListRef* references) { rebindPastedReferences(tree, *references); };
    hooks.finishCaptionReferences = [](ListRef* parents, MfsNode* tree, ListRef* parts) {
        return finishCaptionReferences(parents, tree, parts) ? 1 : 0;
    };
    ModelServices& services = modelServices();
    services.drawReferenceNode = drawReferenceNode;
    services.setHighlightedObject = setReferenceTargetHighlight;
    services.referenceNodeObject = referenceNodeTarget;
}

}  // namespace trellion
