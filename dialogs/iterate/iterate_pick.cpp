/*
 * Rounds a point's coordinates to 16-bit integers, halves away from zero: 2.5 gives 3, -2.5 gives
 * -3.
 */
#include "dialogs/iterate/iterate_pick.h"

#include <cmath>

namespace trellion {

Point16 iteratePickPoint(QPointF point) {
    return {static_cast<std::int16_t>(std::lround(point.x())), static_cast<std::int16_t>(std::lround(point.y()))};
}

}  // namespace trellion
