// Copy and Cut of objects: the selection, grown by what must travel with it,
// becomes a temporary tool sketch (givens copied free, steps copied with
// their constructions) written as a tool-form sketch stream for the
// clipboard.
#pragma once

#include <cstdint>
#include <vector>

#include "core/rect16.h"

namespace trellion {

struct SelectionScript {
    std::vector<std::uint8_t> stream;
    // The selected shown objects with their labels.
    Rect16 bounds = kEmptyRect16;
};

// 0, 200 when nothing is selected, 100 out of memory, or the copy's code.
// With `cut` every dependent joins the selection (Cut then deletes it); on
// Copy only dependents that do not exist travel, and leave the selection
// again afterwards.
int copySelectionAsScript(bool cut, SelectionScript* out);

}  // namespace trellion
