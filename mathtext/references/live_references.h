// Live references plugged into captions at start-up: the text kind's hooks
// (part records, rebuilding as the composite texts' compute, pressed frames,
// the press tracker, reference targets while editing, finishing an edit),
// where a caption keeps its references, the text kind's parts, and the
// object model's entries for references under the pointer.
#pragma once

namespace trellion {

struct GObj;

void installLiveReferences();

// Targets that left the sketch: their references become dead (keeping their
// last text) and the caption lets go of them; a caption left with no target
// becomes a free caption. False when memory runs out.
bool dropDeadReferences(GObj* caption);

}  // namespace trellion
