// The Button kind's table entries and what the object model asks of a
// button: making a new one, its frame, its parents' genera and the write
// for older readers.
#pragma once

#include <cstdint>

#include "actions/buttons/button_data.h"
#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "model/objects/storage/kind_write_hook.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

// Kind slot 9: from a creation setup (ButtonSetup*) or none (a read object).
bool initButtonKindData(GObj* button, void* setup);
void freeButtonKindData(GObj* button);
// An Animate button's entries become one per parent, as made or read (a
// list of the older format converted, a damaged one replaced). 0, 4 or 100.
int settleButtonEntries(GObj* button);

// The frame around the label; answers its height.
std::int32_t layoutButtonFrame(GObj* button);
// Whether the label changed since the frame was laid out for it.
bool buttonFrameStale(const GObj* button);
// For the drawing walks: a button's stale frame laid out; true for buttons.
bool settleButtonFrame(GObj* obj);
// Position plus frame offsets, edges included.
bool pointInButtonFrame(const GObj* button, Point16 point);

// The genus the parent at a position must have.
std::int32_t buttonParentGenus(const GObj* button, int position);
// (Nearest common genus - 1) times 2, plus 1 for more than one object: the
// name code of the undo records of button actions.
std::int32_t commonGenusCode(GObj* const* objects, int count);

// Kind slot 12: before format 5 a Move button writes its point parents only
// (5), and none at all when it has no point parent (13).
VqdErrTag buttonWriteHook(GObj* button, KindWriteCall& call);

// The construction's extra data: the animation-entry list, as 32-bit words.
std::int32_t streamButtonExtraData(RecordTransfer& transfer, GObj* button);

// Whether the dialog accepted the new button (null: no dialog).
using ButtonPropertiesDialog = bool (*)(GObj* button);

// A stored page index as the page id of the current document, for a link
// arriving with a pasted document stream (the sketch's mode 6); no such
// page gives index and id 0.
std::intptr_t pageIdOfIndex(std::uint16_t* index);

// A new button of a type on the parents (which pass to it), with the
// entries as its extra data (which pass too), or null. An interactive
// creation opens the dialog, and drops the button when it is cancelled.
GObj* createActionButton(std::int32_t type, ListRef parents, ListRef entries,
                         ButtonPropertiesDialog dialog, bool recordUndo);

void installButtonKind();

}  // namespace trellion
