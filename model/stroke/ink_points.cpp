/*
 * Turns pen packets into stroke points, gathers them in a ring and breaks strokes into discs for
 * painting. endInkStroke appends a point of width 0 as a separator, and takeInk uses these to find
 * the run of points to hand out. Each take empties the ring, so points it does not return are
 * gone.
 */
#include "model/stroke/ink_points.h"

#include <algorithm>
#include <cmath>

namespace trellion {
namespace {

constexpr float kHimetricPerInch = 2540.0f;
constexpr float kSingleDiscScale = 0.9f;
constexpr float kEraserWidthScale = 10.0f;
constexpr double kLongestJump = 1 << 20;

bool isStrokeEnd(const StrokePoint& p) {
    return p.width == 0;
}

}  // namespace

float inkWidthFactor(std::int32_t pressure, std::int32_t minimum, std::int32_t maximum) {
    // An empty or reversed range would divide by zero or flip the sign, so it gives the plain
    // factor.
    if (maximum <= minimum) return kPlainWidthFactor;
    return static_cast<float>(pressure - minimum) / static_cast<float>(maximum - minimum) *
           kPlainWidthFactor;
}

StrokePoint inkPacketPoint(std::int32_t x, std::int32_t y, float widthFactor, std::int32_t dpiX,
                           std::int32_t dpiY) {
    const float rx = static_cast<float>(dpiX > 0 ? dpiX : 96);
    const float ry = static_cast<float>(dpiY > 0 ? dpiY : 96);
    // At 96 dots per inch, 1270 units become 1270 * 96 / 2540 = 48 pixels.
    return {static_cast<float>(x) * rx / kHimetricPerInch, static_cast<float>(y) * ry / kHimetricPerInch,
            widthFactor};
}

void appendInkPoint(InkRing& ring, const StrokePoint& point) {
    appendStrokePoint(ring.points, point);
}

void endInkStroke(InkRing& ring) {
    appendStrokePoint(ring.points, {0, 0, 0});
    ++ring.strokeEvents;
}

TakenInk takeInk(InkRing& ring, InkTake mode) {
    const StrokeBuffer& buffer = ring.points;
    int from = 0;
    if (mode == InkTake::Start) {
        // Start takes what follows the newest stroke end, the other modes the run at the front.
        // With A B end C D in the ring, Start gives C D and the others give A B.
        for (int i = buffer.count - 1; i >= 0; --i) {
            if (isStrokeEnd(buffer[i])) {
                from = i + 1;
                break;
            }
        }
    }
    TakenInk taken;
    bool endMet = false;
    int end = from;
    while (end < buffer.count && !isStrokeEnd(buffer[end])) {
        ++end;
    }
    endMet = end < buffer.count;
    taken.points.reserve(static_cast<std::size_t>(end - from));
    for (int i = from; i < end; ++i) {
        taken.points.push_back(buffer[i]);
    }
    taken.strokesEnded = ring.strokeEvents > 0;
    // buffer refers to this same ring, so it may be emptied only after the points are copied.
    ring.points.first = 0;
    ring.points.count = 0;
    ring.strokeEvents = 0;
    // The end that closed the run goes back as the ring's first point, except on Stop. Start meets
    // none, as it begins after the last one.
    if (endMet && mode != InkTake::Stop) {
        appendStrokePoint(ring.points, {0, 0, 0});
    }
    return taken;
}

StrokePaint strokePaint(int mode, float width, float opacity) {
    if (mode == kStrokeEraser) return {width * kEraserWidthScale, 0};
    return {width, opacity};
}

std::vector<StrokeDisc> strokeDiscs(const std::vector<StrokePoint>& points, float width, int mode) {
    std::vector<StrokeDisc> discs;
    if (points.size() == 1) {
        const StrokePoint& p = points.front();
        // Half the scaled width is the radius: width 10 and point width 1 give 4.5.
        discs.push_back({p.x, p.y, width * kSingleDiscScale * p.width / 2});
        return discs;
    }
    // A smooth stroke gets a disc only when it is a single point.
    if (mode == kStrokeSmooth) return discs;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const StrokePoint& p = points[i - 1];
        const StrokePoint& q = points[i];
        const double length = std::hypot(q.x - p.x, q.y - p.y);
        // A point that is not finite draws only its start disc; a jump far
        // beyond any window is not filled pixel by pixel.
        const int n = std::isfinite(length) ? static_cast<int>(std::floor(std::min(length, kLongestJump))) + 1 : 1;
        // A length of 3.5 gives 4 discs, at t = 0, 0.25, 0.5 and 0.75, less than a pixel apart. t
        // stops short of 1 because the next segment starts with a disc on q.
        for (int k = 0; k < n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            discs.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y),
                             width * (p.width + t * (q.width - p.width)) / 2});
        }
    }
    return discs;
}

}  // namespace trellion
