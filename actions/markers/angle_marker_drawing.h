// The kind's draw entries: nested arcs over the innermost translucent sector,
// or nested squares for a right angle, through the shared marker shapes.
#pragma once

#include "draw/port/draw_port.h"

namespace trellion {

struct DrawContext;
struct GObj;

// Placement of the marker as the caller draws it: the vertex and the radii
// scaled (print pass); scale 1 draws it where it is.
struct AngleMarkerPlacement {
    double offsetX = 0;
    double offsetY = 0;
    double scale = 1;
};

void drawAngleMarkerRings(GObj* marker, DrawPort* port, ColorRef color,
                          const AngleMarkerPlacement& placement = {});

void drawAngleMarker(DrawContext* context, GObj* marker);
void drawAngleMarkerSelected(DrawContext* context, GObj* marker);
void drawAngleMarkerForPrint(DrawContext* context, GObj* marker, void* extra);

}  // namespace trellion
