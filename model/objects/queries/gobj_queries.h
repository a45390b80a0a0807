// Questions about one object that the kinds' tables answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

// The drawing layer, 0 to 11 (layer 0 is never drawn).
std::int32_t gobjLayer(const GObj* obj);
bool isOrderedLayerGObj(const GObj* obj);
bool isPathGObj(const GObj* obj);

// The box that bounds checks use: the extent box for kinds that keep one.
const Rect16& gobjBoundsBox(const GObj* obj);

// The size of the kind's stored position record (0 for kinds without one).
std::size_t positionRecordSize(GObj* obj);

// Whether `ancestor` is a parent of the object or, through parents that are
// not free, one of their parents.
bool dependsOn(const GObj* obj, const GObj* ancestor);

// A defined, shown object whose box, grown by the pick tolerance, holds the
// point and whose kind's hit test agrees.
bool gobjHitAt(Point16 point, GObj* obj);

// A measure in [0, 8) that grows with the direction of the vector from b to
// a (0 east, 2 south, 4 west, 6 north), without trigonometry. A zero vector
// has no direction: it answers 0, and callers test for coincident points
// before they compare directions.
double pseudoAngle(const DPoint& a, const DPoint& b);

}  // namespace trellion
