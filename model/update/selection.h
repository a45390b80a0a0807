// The selection of the current sketch: a chain through the objects'
// next-selected links, newest first, headed by the sketch's first-selected
// pointer. A link of kUnlinked means "not selected".
#pragma once

#include "core/memory/list_arena.h"
#include "model/update/command_groups.h"

namespace trellion {

struct GObj;

// Puts the object at the head; nothing when it is already selected.
void selectGObj(GObj* obj);
void deselectAll();
// Nothing when the object is not in the selection.
void deselectGObj(GObj* obj);
// The same with its predecessor in the chain known (null for the head).
void deselectGObjAfter(GObj* obj, GObj* predecessor);

// A new list of the selection (oldest first) or of a chain through chain
// links (its first object last), with room for `extra` more items. The list
// is 0 when there is nothing and no extra room. 0 when it cannot be made.
int selectionToList(int extra, int* count, bool fromSelection, GObj* chainStart, ListRef* list);
int selectionToListWithRoom(ListRef* list, int extra);
int chainToList(ListRef* list, GObj* chainStart);
// Links the selection through chain links, newest first; returns the newest.
GObj* selectionToChain();
// Links a list's objects through chain links in list order; returns the first.
GObj* listToChain(ListRef list);

}  // namespace trellion
