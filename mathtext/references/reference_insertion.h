// Putting a live reference into a caption being edited: the reference node,
// its insertion at the caret, and the short flight of a frame from the
// target to the caret that shows where it went. The flight is a timed task
// of the engine task list drawn as an overlay, so nothing waits for it.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;
struct MfsEditSession;
struct MovingHighlight;

// A reference node to the target's part, filled with the part's text; the
// target is found in (or appended to) the parents. Null when memory runs out.
MfsNode* insertReference(ListRef* parents, GObj* target, std::int32_t part);
// Inserts such a node at the editor's caret and starts the flight from the
// target (texts and buttons: their box; others: a small square at the
// point). False when it could not be inserted.
bool insertReferenceAtCaret(MfsEditSession* edit, ListRef* parents, std::int32_t part,
                            GObj* target, Point16 point);

// The flight between two boxes: it lasts a millisecond per pixel between
// their centres, within 100 to 500 ms. Null when memory runs out.
MovingHighlight* startReferenceFlight(const Rect16& from, const Rect16& to);
std::int32_t referenceFlightMs(const Rect16& from, const Rect16& to);

}  // namespace trellion
