// The angle-marker kind: its table entries, the compute of constructions
// 116 to 119, clicking through its arcs, and how others read its angle.
#pragma once

#include "actions/markers/angle_marker_geometry.h"
#include "model/objects/gobj.h"

namespace trellion {

inline AngleMarkerData& angleMarkerData(GObj* obj) {
    return *gobjKindData<AngleMarkerData>(obj);
}
inline const AngleMarkerData& angleMarkerData(const GObj* obj) {
    return *gobjKindData<AngleMarkerData>(obj);
}

void computeAngleMarker(GObj* marker, GObj* const* parents);

// One more arc, 4 wrapping to 1; without Shift (0x123) the count also
// becomes the default. Recomputes the marker and its dependents and marks
// the document modified, with no undo record.
void cycleAngleMarkerArcs(int flags, GObj* marker);

// The vertex parent of a marker of constructions 116..119, else null.
GObj* getAngleMarkerVertex(GObj* obj);

void installAngleMarkerKind();

}  // namespace trellion
