// How a transformation reads its parameter parents. The kinds that own
// points, straights, measurements and angle markers live in several folders;
// each fills its entry at engine start-up. An empty entry answers false.
#pragma once

#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

struct TransformSources {
    // A point's location.
    bool (*pointLocation)(const GObj* point, DPoint& location);
    // The two defining points of a straight or an axis.
    bool (*straightPoints)(const GObj* straight, DPoint& p1, DPoint& p2);
    // A measured value; false unless it is marked valid.
    bool (*measuredValue)(const GObj* value, double& out);
    // An angle marker's stored angle in radians.
    bool (*markerAngle)(const GObj* marker, double& out);
    // An angle marker's vertex, its outermost arc's radius and the screen
    // directions its drawn sweep runs between (end = start + the sweep's size).
    bool (*markerArc)(const GObj* marker, DPoint& vertex, double& radius, double& start, double& end);
};

TransformSources& transformSources();
void resetTransformSources();

}  // namespace trellion
