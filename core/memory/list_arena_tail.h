// Giving the free end of the current list arena back to the heap: a sketch
// that has been read in full keeps no room its growth steps left over.
#pragma once

namespace trellion {

// Cuts the arena at the start of its last free block when that block reaches
// the arena's end. Lists keep their references; nothing else changes.
void releaseListArenaTail();

}  // namespace trellion
