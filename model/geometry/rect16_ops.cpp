/*
 * Combines 16-bit rectangles by comparing edges and tests segments against them in exact integer
 * arithmetic. segmentMeetsRect settles the cheap case of an end inside first, then hands the four
 * edges to segmentsIntersect16.
 */
#include "model/geometry/rect16_ops.h"

#include <algorithm>
#include <cstdint>

namespace trellion {
namespace {

// Coordinate differences reach 65535, and their products would overflow 32 bits.
std::int64_t cross(std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy) {
    return ux * vy - uy * vx;
}

}  // namespace

bool intersectRects(const Rect16& a, Rect16& b) {
    // Built completely before b is written, because b is also an input.
    const Rect16 both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
    if (rectIsEmpty(both)) {
        b = kEmptyRect16;
        return false;
    }
    b = both;
    return true;
}

void unionRect(Rect16& dst, const Rect16& src) {
    // Emptiness is not tested, so an inverted src other than kEmptyRect16 can still move dst: a
    // left of 5 with a right of 0 pulls a left edge from 10 to 5.
    dst.left = std::min(dst.left, src.left);
    dst.top = std::min(dst.top, src.top);
    dst.right = std::max(dst.right, src.right);
    dst.bottom = std::max(dst.bottom, src.bottom);
}

Rect16 grownRect(const Rect16& r, int by) {
    Rect16 grown = r;
    insetRect16(grown, -by, -by);
    return grown;
}

bool rectsIntersect(const Rect16& a, const Rect16& b) {
    return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
           std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

bool segmentMeetsRect(const Rect16& rect, Point16 p, Point16 q) {
    if (pointInRect16(rect, p) || pointInRect16(rect, q)) {
        return true;
    }
    const Point16 topLeft{rect.left, rect.top};
    const Point16 topRight{rect.right, rect.top};
    const Point16 bottomRight{rect.right, rect.bottom};
    const Point16 bottomLeft{rect.left, rect.bottom};
    return segmentsIntersect16(topLeft, p, q, topRight) ||
           segmentsIntersect16(topRight, p, q, bottomRight) ||
           segmentsIntersect16(bottomRight, p, q, bottomLeft) ||
           segmentsIntersect16(bottomLeft, p, q, topLeft);
}

bool segmentsIntersect16(Point16 a, Point16 p, Point16 q, Point16 b) {
    // a + t·(b − a) = p + u·(q − p), exactly in integers: both t and u in [0, 1].
    std::int64_t denominator = cross(b.x - a.x, b.y - a.y, q.x - p.x, q.y - p.y);
    if (denominator == 0) {
        return false;
    }
    std::int64_t t = cross(p.x - a.x, p.y - a.y, q.x - p.x, q.y - p.y);
    std::int64_t u = cross(p.x - a.x, p.y - a.y, b.x - a.x, b.y - a.y);
    // Making the denominator positive lets t and u be compared with it without dividing. For a (0,
    // 0), b (10, 0), p (5, 5), q (5, −5) the values −100, −50, −50 become 100, 50, 50, and the
    // segments meet halfway.
    if (denominator < 0) {
        denominator = -denominator;
        t = -t;
        u = -u;
    }
    return t >= 0 && t <= denominator && u >= 0 && u <= denominator;
}

}  // namespace trellion
