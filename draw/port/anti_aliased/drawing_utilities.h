// Start-up of the anti-aliased layer, the dashed-pen factory and the shared
// buffer of float points.
#pragma once

#include <QPen>
#include <QPointF>
#include <vector>

#include "core/rect16.h"
#include "draw/port/segment_clip.h"

namespace trellion {

// The painting library needs no start-up of its own; the flag keeps the
// start and stop calls paired.
bool startGdiplus();
void stopGdiplus();
bool gdiplusStarted();

// Style 0 dots with round caps, 1 dashes of 6 on and 4 off (in pen widths),
// any other style solid. `argb` packs alpha, red, green, blue from the top.
QPen createDashedPen(std::uint32_t argb, int style, float width);
QColor colorFromArgb(std::uint32_t argb);

// Converts into the one shared buffer, resized to exactly `count` points;
// the points stay valid until the next conversion.
void pointsFromDoubles(const PointD* points, int count);
void pointsFromPoint16(const Point16* points, int count);
const std::vector<QPointF>& pointBuffer();
void releasePointBuffer();

}  // namespace trellion
