// Small smoothed discs laid from a kept coverage mask in place of a path
// fill each: the copies of an iterated point may number half a million, and
// flattening, rasterising and clearing the rasteriser's cells for each costs
// seconds where copying a few dozen coverage bytes costs milliseconds.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <cstdint>

namespace trellion {

// Discs of at most this radius in device pixels are stamped.
inline constexpr double kStampedDiscRadius = 8;
// The centre is taken to this fraction of a pixel: the rasteriser's own
// grid, so a stamp's coverage is the fill's.
inline constexpr int kDiscStampPhases = 64;

// Blends the premultiplied colour `color` over `image` (premultiplied ARGB)
// within `clip`, as a smoothed fill of the disc of `radius` about `centre`
// (device pixels, pixel edges on whole numbers) would. False, having drawn
// nothing, for a radius it does not stamp.
bool stampDisc(QImage& image, QPointF centre, double radius, std::uint32_t color,
               const QRect& clip);

}  // namespace trellion
