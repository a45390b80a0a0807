// Angle conversions and the clipping of segments to a port's page
// rectangle (bounds included).
#pragma once

#include <QPointF>

#include "draw/port/immediate_mode/device_rect.h"

namespace trellion {

struct PointD {
    double x = 0;
    double y = 0;
};

float radiansToDegrees(double radians);
// The sweep from start to end, in [0, 360) for angles within one turn.
float sweepDegrees(double start, double end);
QRectF rectFromCorners(double x1, double y1, double x2, double y2);

// One step of the parametric clipper; false when nothing can be visible.
bool clipT(double denominator, double numerator, double* tEnter, double* tLeave);
// Clips p->q in place; false when nothing is visible.
bool clipSegmentToRect(const DeviceRect& rect, PointD* p, PointD* q);
bool pointInRect(const DeviceRect& rect, const PointD& p);
bool clipSegmentToFloats(const DeviceRect& rect, PointD p, PointD q, QPointF* outP, QPointF* outQ);

}  // namespace trellion
