/*
 * Runs the visitor's operation for the walk's mode on one item, if the filter accepts it and the
 * object's bounds meet the update rectangle. It answers true on every path.
 */
#include "draw/regions/region_walk.h"

#include "draw/view_services.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {

bool visitRegionObject(RegionWalk* walk, void* item) {
    if (walk->filter != nullptr && !walk->filter(walk->object, item, walk->filterData)) {
        return true;
    }
    SketchServices* sketches = sketchServices();
    RegionVisitor* visitor = walk->visitor;
    if (sketches == nullptr || visitor == nullptr) {
        return true;
    }
    if (rectsIntersect(sketches->gobjBounds(walk->object), sketches->updateRect())) {
        if (walk->mode >= 0 && walk->mode < 3 && visitor->operations[walk->mode] != nullptr) {
            visitor->operations[walk->mode](walk->target, walk->object, item);
        }
    } else if (visitor->period != 0 && --visitor->countdown < 0) {
        // Counts a sample of the misses, not each: with period 3 and countdown 0, the first, fifth
        // and ninth are counted.
        ++visitor->skipped;
        visitor->countdown = visitor->period;
    }
    return true;
}

}  // namespace trellion
