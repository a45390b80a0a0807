#include "model/stroke/ink_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trellion {
namespace {

TEST(InkPoints, WidthFactorAndPacketPosition) {
    struct Case {
        std::int32_t pressure, minimum, maximum;
        float factor;
    };
    const Case cases[] = {
        {255, 0, 255, 0.5f}, {0, 0, 255, 0.0f}, {1024, 0, 2048, 0.25f}, {150, 100, 200, 0.25f},
        // A device reporting no range draws as a mouse does.
        {7, 0, 0, 0.5f}, {7, 9, 3, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(inkWidthFactor(c.pressure, c.minimum, c.maximum), c.factor)
            << c.pressure << " in " << c.minimum << ".." << c.maximum;
    }
    // One inch of hundredths of a millimetre is 96 pixels at 96 dpi, and at
    // 96 dpi again when the window reports no resolution.
    const StrokePoint p = inkPacketPoint(2540, 5080, 0.5f, 96, 0);
    EXPECT_FLOAT_EQ(p.x, 96);
    EXPECT_FLOAT_EQ(p.y, 192);
    EXPECT_FLOAT_EQ(p.width, 0.5f);
    EXPECT_FLOAT_EQ(inkPacketPoint(2540, 0, 0.5f, 120, 120).x, 120);
}

TEST(InkPoints, AFullRingKeepsTheNewestPoints) {
    InkRing ring;
    const int total = kStrokeCapacity + 250;
    for (int i = 0; i < total; ++i) {
        appendInkPoint(ring, {static_cast<float>(i), 0, 0.5f});
    }
    const TakenInk taken = takeInk(ring, InkTake::During);
    ASSERT_EQ(taken.points.size(), static_cast<std::size_t>(kStrokeCapacity));
    EXPECT_FLOAT_EQ(taken.points.front().x, 250);
    EXPECT_FLOAT_EQ(taken.points.back().x, total - 1);
    EXPECT_EQ(ring.points.count, 0);
}

TEST(InkPoints, TakingHandsOutTheStrokeInProgress) {
    auto ringOf = [](std::initializer_list<float> xs) {
        // 0 stands for the end of a stroke.
        InkRing ring;
        for (float x : xs) {
            if (x == 0) {
                endInkStroke(ring);
            } else {
                appendInkPoint(ring, {x, 1, 0.5f});
            }
        }
        return ring;
    };
    struct Case {
        const char* name;
        std::initializer_list<float> ring;
        InkTake mode;
        std::vector<float> handedOut;
        int endPointsKept;
        bool strokesEnded;
    };
    const Case cases[] = {
        {"during, no end", {1, 2, 3}, InkTake::During, {1, 2, 3}, 0, false},
        {"during, stroke ended", {1, 2, 0, 4, 5}, InkTake::During, {1, 2}, 1, true},
        {"start drops finished strokes", {1, 2, 0, 4, 5}, InkTake::Start, {4, 5}, 0, true},
        {"start after an end", {1, 0}, InkTake::Start, {}, 0, true},
        {"stop keeps no end point", {1, 2, 0}, InkTake::Stop, {1, 2}, 0, true},
        {"end first", {0, 3}, InkTake::During, {}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InkRing ring = ringOf(c.ring);
        const TakenInk taken = takeInk(ring, c.mode);
        std::vector<float> xs;
        for (const StrokePoint& p : taken.points) xs.push_back(p.x);
        EXPECT_EQ(xs, c.handedOut);
        EXPECT_EQ(taken.strokesEnded, c.strokesEnded);
        EXPECT_EQ(ring.points.count, c.endPointsKept);
        EXPECT_EQ(ring.strokeEvents, 0);
        if (c.endPointsKept == 1) {
            EXPECT_EQ(ring.points[0].width, 0.0f);
        }
    }
}

TEST(InkPoints, DiscsOfAStroke) {
    // One point: a dot of radius w x 0.9 x f / 2, in every mode.
    for (int mode : {kStrokeSmooth, kStrokeDiscs, kStrokeEraser}) {
        const std::vector<StrokeDisc> dot = strokeDiscs({{5, 6, 0.5f}}, 4, mode);
        ASSERT_EQ(dot.size(), 1u);
        EXPECT_FLOAT_EQ(dot[0].x, 5);
        EXPECT_FLOAT_EQ(dot[0].radius, 4 * 0.9f * 0.5f / 2);
    }
    // |q - p| = 5: six discs, stepping a sixth of the way, radii following the factors.
    const std::vector<StrokeDisc> line = strokeDiscs({{0, 0, 0.0f}, {3, 4, 0.6f}}, 10, kStrokeDiscs);
    ASSERT_EQ(line.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const float t = k / 6.0f;
        EXPECT_FLOAT_EQ(line[k].x, 3 * t);
        EXPECT_FLOAT_EQ(line[k].y, 4 * t);
        EXPECT_FLOAT_EQ(line[k].radius, 10 * 0.6f * t / 2);
    }
    EXPECT_EQ(strokeDiscs({{0, 0, 0.5f}, {0.5f, 0, 0.5f}, {2.5f, 0, 0.5f}}, 2, kStrokeEraser).size(), 1u + 3u);
    // The smooth mode draws a curve, not discs; nothing gives nothing.
    EXPECT_TRUE(strokeDiscs({{0, 0, 0.5f}, {3, 4, 0.5f}}, 10, kStrokeSmooth).empty());
    EXPECT_TRUE(strokeDiscs({}, 10, kStrokeDiscs).empty());
    // A point that is not finite, or a jump far off, never fills without end.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(strokeDiscs({{0, 0, 0.5f}, {inf, 0, 0.5f}}, 2, kStrokeDiscs).size(), 1u);
    EXPECT_LE(strokeDiscs({{0, 0, 0.5f}, {3e9f, 0, 0.5f}}, 2, kStrokeDiscs).size(), (1u << 20) + 1);
}

TEST(InkPoints, TheEraserPaintsTransparentAtTenTimesTheWidth) {
    const StrokePaint eraser = strokePaint(kStrokeEraser, 3, 1);
    EXPECT_FLOAT_EQ(eraser.width, 30);
    EXPECT_FLOAT_EQ(eraser.opacity, 0);
    const StrokePaint pen = strokePaint(kStrokeDiscs, 3, 1);
    EXPECT_FLOAT_EQ(pen.width, 3);
    EXPECT_FLOAT_EQ(pen.opacity, 1);
}

}  // namespace
}  // namespace trellion
