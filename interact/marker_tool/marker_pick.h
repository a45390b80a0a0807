// What the Marker tool works on under the pointer: paths (an interior only
// on its boundary), points, straights and markers; texts, values, buttons
// and pictures are passed over.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;

GObj* findMarkerToolObject(Point16 point);

}  // namespace trellion
