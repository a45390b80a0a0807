// The prompt that follows a tool whose labelled givens found no object of
// the sketch: the message names the tool, the kind of the objects it
// assumes and their labels, and runs in the Missing Assumed Objects dialog.
#pragma once

#include <span>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;
struct Sketch;

// The message for the tool's givens (in order) and their matches (null:
// none): only unmatched givens with a label count. Null when none is
// missing or the text cannot be built; the tree is the caller's.
MfsNode* buildMissingGivensMessage(Sketch* tool, std::span<const GObj* const> givens,
                                   std::span<GObj* const> resolution);

// Shows the message modally over a paused active dialog; false (shown
// nothing) when no labelled given is missing.
bool askForMissingGivens(Sketch* tool, std::span<const GObj* const> givens, std::span<GObj* const> resolution);

// Lets the engine's tool application reach the prompt.
void installMissingGivensPrompt();
void removeMissingGivensPrompt();

}  // namespace trellion
