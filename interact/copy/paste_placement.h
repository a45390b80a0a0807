// Where the last paste into a sketch went, so that repeated pastes cascade,
// and where a drop landed; kept for one sketch at a time.
#pragma once

#include <optional>

#include "core/rect16.h"

namespace trellion {

struct Sketch;

struct PastePlacement {
    const Sketch* sketch = nullptr;
    std::optional<Point16> lastPosition;
    // The drop point's offset from the visible window's origin.
    std::optional<Point16> dropOffset;
};

}  // namespace trellion
