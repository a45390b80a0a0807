/*
 * Scores candidate frames for a new balloon and picks the cheapest. chooseBalloonPlacement has
 * balloonFrameAt build a frame for each direction and anchor, then passes it to scoreBalloonFrame
 * with the lowest score so far. That score is a cutoff: a candidate that reaches it stops early
 * and loses. The scene is only read.
 */
#include "interact/balloons/balloon_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/shapes/primitives/callout_balloon.h"

namespace trellion {

namespace {

constexpr int kVisibleInset = 10;

// A percentage p weighs p × 2 × 10 up to 10 %, p × 10 × 10 above.
std::int64_t percentTerm(double p) {
    // The cost jumps at the threshold: p = 10 gives 200, p = 11 gives 1100.
    return static_cast<std::int64_t>(p * (p > 10 ? 10 : 2) * 10);
}

std::int16_t s16(int v) {
    return clampToInt16(v);
}

}  // namespace

std::int64_t rectArea(const Rect16& r) {
    return std::int64_t{std::max(0, r.right - r.left)} * std::max(0, r.bottom - r.top);
}

std::int64_t overlapArea(const Rect16& a, const Rect16& b) {
    const int w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides must be positive, or two negative gaps would multiply into a false area.
    return w > 0 && h > 0 ? std::int64_t{w} * h : 0;
}

Rect16 pixelsOfBox(const Rect16& box) {
    return {box.left, box.top, s16(box.right + 1), s16(box.bottom + 1)};
}

std::int32_t scoreBalloonFrame(const Rect16& frame, const PlacementScene& scene,
                               std::int32_t best) {
    const std::int64_t frameArea = rectArea(frame);
    const Rect16 inset{s16(scene.visible.left + kVisibleInset),
                       s16(scene.visible.top + kVisibleInset),
                       s16(scene.visible.right - kVisibleInset),
                       s16(scene.visible.bottom - kVisibleInset)};
    const std::int64_t inside = overlapArea(frame, inset);
    if (inside == 0 || frameArea == 0) {
        // Leaving here also protects the divisions by frameArea below. The value is one under
        // kNoPlacementYet, so such a frame can still win when no other candidate scores lower.
        return kMissesVisibleArea;
    }
    // Scores count up from the lowest 32-bit value, in 64 bits so that the sum cannot wrap. An
    // early return below hands back a partial sum, fit only for losing against best.
    std::int64_t score = std::numeric_limits<std::int32_t>::min();
    auto reached = [&] { return score >= best; };
    score += percentTerm(100.0 * static_cast<double>(frameArea - inside) / frameArea);
    for (const Rect16& window : scene.windows) {
        if (reached()) {
            return static_cast<std::int32_t>(score);
        }
        score += percentTerm(100.0 * static_cast<double>(overlapArea(frame, window)) / frameArea);
    }
    for (const Rect16& other : scene.balloons) {
        if (reached()) {
            return static_cast<std::int32_t>(score);
        }
        const std::int64_t shared = overlapArea(frame, other);
        const std::int64_t otherArea = rectArea(other);
        if (shared == 0 || otherArea == 0) {
            continue;
        }
        const double t = static_cast<double>(shared) / otherArea;
        // Covering half of the other balloon costs 7 + floor(46.5) = 53, all of it 100, and less
        // than a tenth just 4.
        score += t < 0.1 ? 4 : 7 + static_cast<std::int64_t>(std::floor(93 * t));
    }
    if (scene.avoid != nullptr && !reached()) {
        const std::int64_t avoidArea = rectArea(*scene.avoid);
        // Covering over a tenth of the avoided frame costs 200; otherwise 50 is added, even with
        // no overlap.
        score += 10 * overlapArea(frame, *scene.avoid) > avoidArea ? 200 : 50;
    }
    for (const Rect16& box : scene.objects) {
        if (reached()) {
            return static_cast<std::int32_t>(score);
        }
        const std::int64_t shared = overlapArea(frame, box);
        if (shared > 0) {
            // Covering more than a quarter of an object's box costs 50, any smaller overlap 10.
            score += 4 * shared > rectArea(box) ? 50 : 10;
        }
    }
    if (!reached()) {
        const Rect16& v = scene.visible;
        const double dx = (frame.left + frame.right) / 2 - (v.left + v.right) / 2;
        const double dy = (frame.top + frame.bottom) / 2 - (v.top + v.bottom) / 2;
        const auto d = static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
        const double hw = (v.right - v.left) / 2;
        const double hh = (v.bottom - v.top) / 2;
        const auto D = static_cast<std::int64_t>(std::sqrt(hw * hw + hh * hh));
        // The middle of the visible area is the dearest place: 10 at the centre, 5 halfway to the
        // corner distance D, 0 from D on. The test also keeps D above zero for the division.
        if (d < D) {
            score += static_cast<std::int64_t>(
                std::floor((1.0 - static_cast<double>(d) / static_cast<double>(D)) * 10));
        }
    }
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(score, std::numeric_limits<std::int32_t>::max()));
}

void balloonFrameAt(Point16 anchor, int direction, int w, int h, bool pointer, Rect16* frame,
                    Point16* textOrigin) {
    Rect16 box{};
    // The offsets come back relative to the anchor, which is added below.
    balloonFrameOffset(frame, textOrigin, direction, w, h, pointer, &box);
    *frame = {s16(frame->left + anchor.x), s16(frame->top + anchor.y),
              s16(frame->right + anchor.x), s16(frame->bottom + anchor.y)};
    *textOrigin = {s16(textOrigin->x + anchor.x), s16(textOrigin->y + anchor.y)};
}

BalloonPlacement chooseBalloonPlacement(int w, int h, bool pointer,
                                        std::span<const Point16> anchors,
                                        const PlacementScene& scene) {
    BalloonPlacement best;
    for (int direction = 0; direction < kBalloonPointerTypes; ++direction) {
        for (const Point16 anchor : anchors) {
            Rect16 frame{};
            Point16 origin{};
            balloonFrameAt(anchor, direction, w, h, pointer, &frame, &origin);
            const std::int32_t score = scoreBalloonFrame(frame, scene, best.score);
            // The strict comparison keeps the earlier candidate on a tie and rejects partial sums.
            // Without anchors, best keeps its score of kNoPlacementYet.
            if (score < best.score) {
                best = {direction, anchor, frame, origin, score};
            }
        }
    }
    return best;
}

}  // namespace trellion
