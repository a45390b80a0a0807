// Pen input for freehand strokes: the pen's packets become client-pixel
// points with a width factor from the pressure, collected in a ring that the
// user-interface thread empties at each pointer move, and the discs a stroke
// of such points is drawn with.
#pragma once

#include <cstdint>
#include <vector>

#include "model/stroke/stroke_buffer.h"

namespace trellion {

// Without pressure a pen draws at half the stroke width.
inline constexpr float kPlainWidthFactor = 0.5f;

// The width factor of a packet with this pressure in [minimum, maximum]:
// (pressure - minimum) / (maximum - minimum) x 0.5; the plain factor when
// the range is empty.
float inkWidthFactor(std::int32_t pressure, std::int32_t minimum, std::int32_t maximum);

// A packet position in hundredths of a millimetre to client pixels at the
// window's resolutions (96 when a resolution is not positive).
StrokePoint inkPacketPoint(std::int32_t x, std::int32_t y, float widthFactor, std::int32_t dpiX,
                           std::int32_t dpiY);

// What the pen has delivered since the last take: points (a width factor of
// 0 ends a stroke), the newest 10000 kept, and the finished strokes counted.
struct InkRing {
    StrokeBuffer points;
    std::int32_t strokeEvents = 0;
};

void appendInkPoint(InkRing& ring, const StrokePoint& point);
// A stroke ended: an end point, counted.
void endInkStroke(InkRing& ring);

enum class InkTake { Start = -1, During = 0, Stop = 1 };

struct TakenInk {
    std::vector<StrokePoint> points;
    // Whether strokes ended since the last take.
    bool strokesEnded = false;
};

// Empties the ring, handing out the points up to its first end point. At
// the start of a stroke everything up to its last end point is dropped
// first, so only the stroke in progress remains; when an end point was met
// and the stroke is not stopping, one end point stays for the next take.
TakenInk takeInk(InkRing& ring, InkTake mode);

// How a stroke paints: 0 a smooth curve, 1 discs, 2 the eraser.
inline constexpr int kStrokeSmooth = 0;
inline constexpr int kStrokeDiscs = 1;
inline constexpr int kStrokeEraser = 2;

// The eraser paints transparent pixels with ten times the width.
struct StrokePaint {
    float width = 0;
    float opacity = 1;
};
StrokePaint strokePaint(int mode, float width, float opacity);

struct StrokeDisc {
    float x = 0;
    float y = 0;
    float radius = 0;
};
// The discs of a stroke drawn with this (already painted) width: one point
// gives one disc of radius width x 0.9 x factor / 2; in the disc and eraser
// modes each pair p, q gives floor(|q - p|) + 1 discs stepping from p toward
// q, their radii following the width factors. The smooth mode draws two or
// more points as a curve: no discs.
std::vector<StrokeDisc> strokeDiscs(const std::vector<StrokePoint>& points, float width, int mode);

}  // namespace trellion
