// The redrawing rule that random placement on every path family shares: with
// the request flag set, the path defined and the visible rectangle meeting
// the path's screen box, a family draws again until the rounded point lies
// in the rectangle, up to its own number of draws; the last draw stands
// untested.
#pragma once

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct RandomRequest {
    bool requested = false;
    const Rect16* visible = nullptr;  // the sketch's visible rectangle, or null
};

// How many draws a family may spend.
int randomDrawLimit(const RandomRequest& request, bool defined, const Rect16& pathBox,
                    int familyDraws);

// Whether the point, rounded to whole sketch units, lies in the rectangle.
bool roundedPointInRect(DPoint point, const Rect16& rect);

// Draws with `draw` (which places its point) until the limit or until the
// point is inside the visible rectangle.
template <typename Draw>
void drawUntilVisible(const RandomRequest& request, int limit, Draw&& draw) {
    for (int drawn = 1;; ++drawn) {
        const DPoint point = draw();
        if (drawn >= limit || roundedPointInRect(point, *request.visible)) {
            return;
        }
    }
}

}  // namespace trellion
