// The value functions of the measurement rows: lengths, distances,
// perimeters, angles, areas, arcs, slopes, radii, ratios, coordinates and
// positions along a path, each in the sketch's display units.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// The caption template of a measurement: the row's template, or for the rows
// whose template depends on the parents (arc angle, arc length, ratio) the
// one for the construction and its parent count. Template 34 stays when no
// choice fits.
std::int16_t measureCaptionTemplate(const GObj* obj);

// The parents a row's value function reads; a measurement with fewer (a
// damaged record) is left as it stands.
int measureRowParentCount(std::int32_t valueKind);

// Fills the value functions of every measurement row and makes
// computeMeasurement the compute of every measurement construction.
void installMeasureRows();

}  // namespace trellion
