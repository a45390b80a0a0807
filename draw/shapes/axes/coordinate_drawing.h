// The draw and selection entries of axes and coordinate systems: an axis
// with its ticks and labels (a plain line while a layer is drawn into), a
// coordinate system as its grid, lined or dotted, square or polar.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

void drawAxisGObj(DrawContext* context, GObj* axis);
void drawCoordSysGObj(DrawContext* context, GObj* system);
void drawCoordSysHalo(DrawContext* context, GObj* system);

void installCoordinateDrawing();

}  // namespace trellion
