// The given-match array of a construction: cells that record which sketch
// object stands for each object of the tool, chained in the order the
// givens are asked for, with the objects a user constructs for a given
// (the clicked points of a path, a polygon's vertices and edges) spliced in
// as extra cells just before it.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "interact/construction/tool_construction_state.h"
#include "model/constraints/constraint.h"

namespace trellion {

// An empty array of the capacity for a tool (the array's own objects are
// `objects`, the first `givens` of them givens); 100 when memory runs out.
int beginCopyMap(GivenMatchArray& array, int capacity, int givens, int objects, int mode);
void freeMatchArray(GivenMatchArray& array);

// Builds the matching order and returns its head: the matched givens first,
// then each unmatched given followed by the steps it completes.
std::uint16_t orderMatchChain(GivenMatchArray& array);

// Puts an object constructed for a given into a free extra cell (growing
// the block by 8 cells when full) and splices it in just before the given.
// The cell's index, or -1 when memory runs out.
int addConstructableGivenParentToMatchArray(GivenMatchArray& array, GObj* obj, std::uint16_t flags,
                                            int given, int* firstExtra);

// Stores the given's object; with `temporary` the object stays a preview
// that undoGivenMatch takes back. For a custom tool the steps the given
// completes are built (as previews with `temporary`), and an assumed given
// made by a click takes the given's label. The sketch's colours saved with the given
// are put back. 0 or a code.
int recordGivenMatch(GivenMatchRecord& record, GObj* obj, GivenMatchArray& array, bool matched,
                     bool shown, bool temporary);

// The steps a given's preview point completes are drawn only while that
// point is: a point not drawn stands where no click put it (where the last
// click was, until the pointer moves), and a step on it would show what no
// use makes (a side of no length, a flat triangle).
void showPreviewSteps(GivenMatchArray& array, int given, bool drawn);

// A custom tool: builds the steps that its givens matched before any click
// (assumed givens found by label) complete. 0 or a code.
int buildMatchedSteps(GivenMatchArray& array);

// Takes back the current given's partial match: clicked points stay, every
// other object constructed for it is destroyed, a shown one hidden again;
// the random seed and colours saved with the given are put back.
void undoGivenMatch(GivenMatchArray& array, GivenMatchRecord& record);

// Saves the random seed and colours for a given's match.
void beginGivenMatch(GivenMatchRecord& record);

// The point a click constructs: a free point (type 0), a point on the
// target path projected from the position (type 15), or an intersection of
// the two target paths (its construction type). Null when it cannot be made.
GObj* makeTargetObject(GObj* path, GObj* second, std::int32_t type, DPoint position,
                       std::uint16_t* flags);
// A free point marked as a preview at the position.
GObj* makePreviewPoint(DPoint position);

// The hover target: un-highlight the old one, highlight the new one and its
// second path; nothing when it is the same.
void setHoverTarget(GObj* target, GObj* second);
void clearHoverTarget();

// The union of the screen boxes of the current given's part of the chain.
Rect16 previewBounds();

// One click on the hover target for the current given. 0 when the given
// needs more clicks or was completed (*completed), else a code (202 when a
// shape's points are not distinct, 100 out of memory).
int matchClickToGiven(bool* completed);

// Destroys an object that only the construction made (its cell gone).
void destroyConstructionObject(GObj* obj);

}  // namespace trellion
