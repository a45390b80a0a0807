// Where a new information balloon goes: every pointer direction with every
// anchor is scored by what its frame would cover (the edge of the visible
// area, floating windows, other balloons, the balloon a link was followed
// from, objects) and by its distance from the centre; the lowest score wins,
// the earliest frame on a tie.
#pragma once

#include <cstdint>
#include <span>

#include "core/rect16.h"

namespace trellion {

inline constexpr std::int32_t kNoPlacementYet = 2147483647;
inline constexpr std::int32_t kMissesVisibleArea = 2147483646;
inline constexpr int kMaxCoveringWindows = 9;
inline constexpr int kMaxBalloonAnchors = 5;

struct PlacementScene {
    Rect16 visible{};
    std::span<const Rect16> windows;
    std::span<const Rect16> balloons;
    const Rect16* avoid = nullptr;
    // The boxes of the shown, defined objects, as `pixelsOfBox` gives them.
    std::span<const Rect16> objects;
};

// Areas as the scores count them: right and bottom edges are outside, and
// rectangles that only touch share nothing.
std::int64_t rectArea(const Rect16& r);
std::int64_t overlapArea(const Rect16& a, const Rect16& b);
// An object's box holds its right and bottom edges (a point's box is one
// pixel): the same box with them outside, as frames have them.
Rect16 pixelsOfBox(const Rect16& box);

// The frame's score, adding terms only until the sum reaches `best`.
std::int32_t scoreBalloonFrame(const Rect16& frame, const PlacementScene& scene,
                               std::int32_t best = kNoPlacementYet);

struct BalloonPlacement {
    int direction = 0;
    Point16 anchor{};
    Rect16 frame{};  // in sketch coordinates
    Point16 textOrigin{};
    std::int32_t score = kNoPlacementYet;
};

// Tries the four directions in turn and, within each, the anchors in order,
// for a w x h text (with the pointer's room when `pointer`).
BalloonPlacement chooseBalloonPlacement(int w, int h, bool pointer,
                                        std::span<const Point16> anchors,
                                        const PlacementScene& scene);

// The frame and text origin of a direction at an anchor, in sketch
// coordinates.
void balloonFrameAt(Point16 anchor, int direction, int w, int h, bool pointer, Rect16* frame,
                    Point16* textOrigin);

}  // namespace trellion
