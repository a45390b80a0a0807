// The geometry of coordinate systems without the object model: the unit a
// new system is fitted with, the grid spacing, snapping to the grid and
// hitting its nodes. Tested on plain records.
#pragma once

#include "core/rect16.h"
#include "model/kinds/axes/axis_data.h"

namespace trellion {

// What a new system's unit is fitted to: the pixels per length unit of the
// sketch, the visible rectangle (null when unknown) and the extents, in
// units, that must fit (null when none).
struct UnitFitRequest {
    double unitScale = 1;
    const Rect16* visible = nullptr;
    const double* xExtent = nullptr;
    const double* yExtent = nullptr;
    bool rectangularAllowed = false;
    bool fromSelection = false;  // built on selected objects: no fitting
};
struct UnitFit {
    double xUnit;
    double yUnit;
    GridForm gridForm;
};
// The length unit, brought to at least 10 pixels by factors of 10, then fit
// so that the extents fit into the visible rectangle with a tenth to spare.
UnitFit fitCoordSysUnit(const UnitFitRequest& request);

// The display metrics the grid spacing is fitted to.
struct GridMetrics {
    double spacing = 35;
    double polarCellArea = 500;
    double polarMinSpacing = 15;
};
// Resets the spacings to the units times the axes' multipliers and brings
// them into range: square and rectangular grids each along its own axis's
// series; polar grids together, by the first axis's series, to a cell area
// near the metric with neither spacing below the minimum.
void updateGridSpacing(CoordSysData& system, const AxisData& first, const AxisData& second,
                       const GridMetrics& metrics);

// The nearest grid node to a point in sketch coordinates: whole units on
// square and rectangular grids, whole radii at multiples of 15° on polar ones.
// False, with the point unchanged, when the point is the origin or the system
// has no usable units.
bool snapToGridNode(const CoordSysData& system, DPoint& point);
// The point's distance from the origin in units along each axis.
DPoint gridCoordinatesOf(const CoordSysData& system, DPoint point);

// Whether a pointer position (pixels) lies within about 2 pixels of a grid node.
bool coordSysGridHit(const CoordSysData& system, DPoint pointer);

}  // namespace trellion
