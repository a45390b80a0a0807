// Where caption code calls into live references: their part records,
// boxes, rebuilding, tracking and insertion belong to the live-reference
// module, which fills these entries at start-up. An empty entry does
// nothing (or answers 0): captions then behave as plain text.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/rect16.h"

namespace trellion {

struct DrawPort;
struct GObj;
struct MfsNode;
struct TextTracker;

inline constexpr int kNoPartMenu = -2;

struct TextReferenceHooks {
    // The number of words the reference nodes of the caption's tree hold.
    int (*referenceWordCount)(GObj* caption) = nullptr;
    // Fills the caption's part records from its reference nodes.
    void (*storeReferenceNodes)(GObj* caption) = nullptr;
    // Refreshes the boxes of the references after a layout.
    void (*refreshReferenceBoxes)(GObj* caption) = nullptr;
    // The compute of CompositeText and Pegged captions.
    void (*rebuildCompositeText)(GObj* caption, GObj* const* parents) = nullptr;
    // Draws the frames of the highlighted references.
    void (*drawHighlightedReferences)(GObj* caption, DrawPort* port, float opacity) = nullptr;
    // The tracker of the live reference under the point (request as the
    // click tracker's; a null `tracker` only asks), carrying its status
    // prompt; false when there is none.
    bool (*referenceTracker)(GObj* caption, Point16 point, int request,
                             TextTracker** tracker) = nullptr;
    // While a caption is edited: marks what it may reference, inserts a
    // reference to the target's part at the caret, and turns the edit's
    // references into the caption's parents and part records.
    void (*markReferenceTargets)(GObj* caption) = nullptr;
    int (*insertReference)(GObj* target, int part) = nullptr;
    int (*finishCaptionReferences)(ListRef* parents, MfsNode* tree, ListRef* parts) = nullptr;
    // The part menu over a target at the point: the chosen part, -1 when
    // none was chosen, kNoPartMenu when the target offers fewer than two.
    int (*choosePart)(GObj* target, Point16 point) = nullptr;
    // References in pasted text: made plain text (copied in another sketch),
    // or bound to the edit's references (extending them).
    void (*detachReferences)(MfsNode* tree) = nullptr;
    void (*rebindReferences)(MfsNode* tree, ListRef* references) = nullptr;
    // A value object's value reference (its edit box): its box when laid
    // out (false otherwise), marking it edited, and refreshing the display.
    bool (*valueReferenceBox)(GObj* obj, Rect16* box) = nullptr;
    void (*markValueEditing)(GObj* obj, bool editing) = nullptr;
    // While the value is typed over, its box widens to `width` when that is
    // wider, so that the typed text stays inside it.
    void (*widenValueEditing)(GObj* obj, std::int32_t width) = nullptr;
    void (*refreshValueDisplay)(GObj* obj) = nullptr;
    // An angle marker dragged out of the edit's click tracker: a drag from
    // the object pressed (null when it cannot start one), following the
    // pointer (whether an angle is chosen), and its end, which frees it and
    // on a release answers the marker made (it joins the edit's undo step).
    void* (*startMarkerDrag)(GObj* object, Point16 press) = nullptr;
    bool (*trackMarkerDrag)(void* drag, Point16 point) = nullptr;
    GObj* (*endMarkerDrag)(void* drag, bool released) = nullptr;
};

TextReferenceHooks& textReferenceHooks();

}  // namespace trellion
