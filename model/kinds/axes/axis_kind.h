// The axis kind: its table entries, the computes of its three constructions,
// its path slots and the operations the tick drawing and the coordinate
// systems call.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;

void installAxisKind();

// The tick step for the axis's unit, when its compute count moved since the
// last rebuild; every cached tick label is then stale.
void refreshAxisTicks(GObj* axis);
// Makes the axis trigonometric or plain; whether the flag changed.
bool setAxisScaleMode(bool trigonometric, GObj* axis);
// The tick labels take the object's text style one script level smaller.
void axisApplyLabelStyle(GObj* axis);
// The text-category updater of axes: the style copy, then the label kept in
// the label band.
void refreshAxisLabel(GObj* axis);
// Label precision and fixed-notation range by the tick-label size, the
// extent of the widest label and the band the labels take beside the line.
void axisLabelFormats(GObj* axis);
// Labels the axis "x" or "y" by its direction unless its label was typed.
void giveAxisName(GObj* axis);
// Whether the axis has coordinate systems and every one of them is polar.
bool onlyPolarCoordSys(const GObj* axis);
// The unit point of an axis built on an origin and a unit point of one of
// the unit-point constructions (the square external one excepted), or null.
GObj* axisUnitPoint(GObj* axis);

// The labelled tick nearest a screen point: the axis value at the point, the
// value of that tick and its label rectangle. False when the tick index
// leaves the 32-bit range or the tick has no label.
bool axisValueAt(GObj* axis, DPoint point, double* value, double* tickValue, Rect16* rect);
// Whether the point lies on the label nearest it, widened across to the axis
// line; the tick's value goes to `value`.
bool axisLabelBandHit(GObj* axis, double* value, Point16 point);

}  // namespace trellion
