// Picking objects in the sketch while a dialog stays open: the one object
// made conspicuous on a dialog's behalf (a hidden one shows, its label shows,
// until the highlight moves on), and the callbacks of the one dialog that
// picks, with the pick target under the pointer.
#pragma once

#include "core/rect16.h"
#include "interact/picking/object_pick_state.h"

namespace trellion {

struct Sketch;

// Makes X (or nothing) the highlighted object; answers the previous one.
GObj* setHighlightedObject(GObj* x);
GObj* highlightedObject();
// Highlight changes of the current sketch are held while its lock count is
// above 0; what was replaced meanwhile is given back when the count returns
// to 0.
void lockHighlightChanges();
void unlockHighlightChanges();
// An object leaving the sketch is dropped from the highlight records
// without being touched.
void forgetHighlightedObject(const GObj* obj);

void beginObjectPick(ObjectPickCallbacks callbacks, void* data);
// Ends picking: the target's highlight goes and the callbacks are removed.
void endObjectPick();
ObjectPickState& objectPick();
void setObjectPickPartsMode(bool on);
void setObjectPickRejected(void (*rejected)(GObj*, int, void*));

// 1 when a target lies under the point.
int trackObjectPick(Point16 point);
// Nonzero when a callback ran.
int commitObjectPick(void* out, Point16 point);
void setObjectPickMode(int mode);
void setObjectPickTarget(GObj* target, GObj* textObject, int partIndex);
// Clears the target; with `keepHover` false the hover callback is removed
// first, so that it does not hear of it.
void clearObjectPickTarget(bool keepHover);

}  // namespace trellion
