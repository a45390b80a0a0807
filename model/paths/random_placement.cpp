#include "model/paths/random_placement.h"

#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {

int randomDrawLimit(const RandomRequest& request, bool defined, const Rect16& pathBox,
                    int familyDraws) {
    if (!request.requested || !defined || request.visible == nullptr ||
        !rectsIntersect(*request.visible, pathBox)) {
        return 1;
    }
    return familyDraws;
}

bool roundedPointInRect(DPoint point, const Rect16& rect) {
    const Point16 p = roundToSketchPoint(point);
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

}  // namespace trellion
