// Rectangles of 16-bit sketch coordinates: intersection, union, and whether
// segments meet them. A rectangle is empty when bottom < top or right < left;
// kEmptyRect16 is the one empty rectangle these functions produce.
#pragma once

#include "core/rect16.h"

namespace trellion {

inline bool rectIsEmpty(const Rect16& r) {
    return r.bottom < r.top || r.right < r.left;
}

// b becomes the intersection of a and b; when that is empty, b becomes
// kEmptyRect16 and the result is false.
bool intersectRects(const Rect16& a, Rect16& b);
// dst grows to cover src (a union with kEmptyRect16 changes nothing).
void unionRect(Rect16& dst, const Rect16& src);
// Rectangles that only touch count as intersecting.
bool rectsIntersect(const Rect16& a, const Rect16& b);
// The rectangle grown by `by` on every side, each edge kept within the 16-bit
// range.
Rect16 grownRect(const Rect16& r, int by);
// Either end lies in the rectangle (edges included) or the segment crosses
// one of its edges.
bool segmentMeetsRect(const Rect16& rect, Point16 p, Point16 q);
// Whether segment ab meets segment pq, ends included; parallel segments never
// meet.
bool segmentsIntersect16(Point16 a, Point16 p, Point16 q, Point16 b);

}  // namespace trellion
