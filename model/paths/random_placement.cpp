/*
 * Sets how many draws a random placement may spend and tests points against the visible rectangle.
 */
#include "model/paths/random_placement.h"

#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {

int randomDrawLimit(const RandomRequest& request, bool defined, const Rect16& pathBox,
                    int familyDraws) {
    // A limit of 1 also protects drawUntilVisible, which then returns before it dereferences a
    // null rectangle.
    if (!request.requested || !defined || request.visible == nullptr ||
        !rectsIntersect(*request.visible, pathBox)) {
        return 1;
    }
    return familyDraws;
}

bool roundedPointInRect(DPoint point, const Rect16& rect) {
    return pointInRect16(rect, roundToSketchPoint(point));
}

}  // namespace trellion
