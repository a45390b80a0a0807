// Drawing the samples of a locus of straights, circles, polygons or arcs:
// every sample is drawn in the locus's style through the traced kind's own
// shape, straights and polygons by their own loops. Families of opaque,
// solid, odd-width straights that are all horizontal or all vertical take
// the port's aliased immediate layer, so grids and iterated segments stay
// crisp and cheap.
#pragma once

#include "draw/port/draw_port.h"
#include "model/objects/kind_tables/shape_ops.h"
#include "model/update/output_placement.h"

namespace trellion {

struct GObj;

// Which of the port's layers a family of straights is drawn on.
enum class StraightFamilyPath { Antialiased, Immediate };
StraightFamilyPath straightFamilyPath(const DrawPort* port, const GObj* object,
                                      const SampleSpan& samples);

void drawStraightRegion(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawStraightRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawCircleRegion(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawCircleRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawPolygonRegion(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawPolygonRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawArcRegion(DrawPort* port, GObj* object, const SampleSpan& samples);
void drawArcRegionHalo(DrawPort* port, GObj* object, const SampleSpan& samples);
// The output passes' drawings: the samples where the pass's placement puts
// them, the object's own records untouched.
void drawStraightRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                                 const OutputPlacement& placement);
void drawCircleRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                               const OutputPlacement& placement);
void drawPolygonRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                                const OutputPlacement& placement);
void drawArcRegionForOutput(DrawPort* port, GObj* object, const SampleSpan& samples,
                            const OutputPlacement& placement);

// Fills the drawing slots of shape classes 1 to 4.
void installShapeRegionDrawing();

}  // namespace trellion
