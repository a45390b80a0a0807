// Shift+Enter piles the selected captions, values, buttons and expressions
// under the first one selected, a fixed gap apart. A pile that is already
// stacked opens by one unit at once; anything else glides into place in ten
// steps 50 ms apart, driven by the engine task list (Escape jumps to the
// end). The move is one undo record.
#pragma once

namespace trellion {

struct Sketch;

// 1 when handled (at least two objects that may be piled).
int stackCaptions();
bool isStackingCaptions();
// Escape while the pile glides: every object to its place at once.
void finishStackingCaptions();
// The sketch stops: its glide ends where it is (null: any sketch).
void abandonStackingCaptions(Sketch* sketch);

}  // namespace trellion
