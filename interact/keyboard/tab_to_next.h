// Tab walks the sketch's visible objects class by class (points, texts and
// buttons, straights, curves, pictures, polygons, the rest): each next object
// is the nearest one not yet visited, by the distance of its class, so that
// repeated Tabs sweep the sketch the way a reader would.
#pragma once

namespace trellion {

struct GObj;

// With extend (Shift) the next object joins the selection. 1 when handled.
int tabToNextObject(bool extend);

// The Tab class (0 to 6) an object belongs to; -1 for none.
int tabClassOf(const GObj* obj);

}  // namespace trellion
