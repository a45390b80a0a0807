// Screen boxes as a drawing pass with another origin and zoom (printing,
// export) sees them: what text-like objects draw through.
#pragma once

#include "core/rect16.h"
#include "model/geometry/points_and_lines.h"

namespace trellion {

inline Rect16 viewMappedRect(const Rect16& box, Point16 origin, double zoom) {
    return Rect16{roundToSketchCoordinate((box.left + origin.x) * zoom),
                  roundToSketchCoordinate((box.top + origin.y) * zoom),
                  roundToSketchCoordinate((box.right + origin.x) * zoom),
                  roundToSketchCoordinate((box.bottom + origin.y) * zoom)};
}

}  // namespace trellion
