// The path-marker kind: its table entries and the compute of its
// construction, and the property block behind every edit of a marker.
#pragma once

#include "model/kinds/path_markers/path_marker_geometry.h"
#include "model/objects/gobj.h"

namespace trellion {

inline PathMarkerData& pathMarkerData(GObj* obj) {
    return *gobjKindData<PathMarkerData>(obj);
}

// Lays the marker out on its path at its position; undefined off the path.
void computePathMarker(GObj* marker, GObj* const* parents);

void installPathMarkerKind();

}  // namespace trellion
