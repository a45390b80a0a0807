// Small operations on 16-bit sketch rectangles.
#pragma once

#include <algorithm>

#include "core/rect16.h"

namespace trellion {

// Edges are inclusive, so a rectangle whose left equals its right is one column wide, not empty.
inline bool rectIsEmpty(const Rect16& r) {
    return r.bottom < r.top || r.right < r.left;
}

// Rectangles that only touch count as intersecting.
inline bool rectsIntersect(const Rect16& a, const Rect16& b) {
    return std::max(a.left, b.left) <= std::min(a.right, b.right) &&
           std::max(a.top, b.top) <= std::min(a.bottom, b.bottom);
}

inline bool rectContains(const Rect16& r, Point16 p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

inline void unionRect(Rect16& dst, const Rect16& src) {
    // An empty source has crossed edges that would still stretch dst: left 50, right 40 would move
    // a right edge of 10 out to 40.
    if (rectIsEmpty(src)) {
        return;
    }
    dst.left = std::min(dst.left, src.left);
    dst.top = std::min(dst.top, src.top);
    dst.right = std::max(dst.right, src.right);
    dst.bottom = std::max(dst.bottom, src.bottom);
}

}  // namespace trellion
