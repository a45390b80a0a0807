// The coordinate-system kind: two axes and the grid they span. Its table
// entries, its compute, the grid spacing and snapping, and the queries that
// coordinate measurements, plots and commands share.
#pragma once

#include <cstdint>

#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

void installCoordSysKind();

// The system's two parent axes (either may be null for a damaged system).
void getCoordinateAxes(GObj* system, GObj** first, GObj** second);
// The system itself, or the one reached through the object's children (axes
// searched on down); null when none or when two different ones are found.
GObj* findCoordinateSystem(GObj* obj);

struct CoordSysTrig {
    bool first;
    bool second;
    // Square and rectangular grids follow the first axis; polar grids both.
    bool system;
};
CoordSysTrig coordSysTrigMode(GObj* system);

// Both axes' tick steps when they are stale, then the grid spacing.
void updateCoordinateSystem(GObj* system);
// Not hidden, or both its axes shown.
bool isCoordinateSystemShown(GObj* system);

// The nearest grid node of the system to a point in sketch coordinates.
bool snapToGrid(GObj* system, DPoint& point);
// The sketch's marked coordinate system while its slot is valid and it is
// defined, else null.
GObj* definedMarkedCoordSys();
// A free point (not a unit point) snaps to the marked system's grid when the
// node lies within 100 units of its origin on both axes; whether it moved.
bool snapPointToGrid(GObj* point);
// Where a construction tool puts a new point while the sketch snaps: the
// location goes to the marked system's grid node by the same rule; whether
// it moved.
bool snapNewPointToGrid(DPoint& location);

}  // namespace trellion
