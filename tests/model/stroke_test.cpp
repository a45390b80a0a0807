/*
 * Checks the stroke recorder: a ring buffer of points, the curve segments drawn through them, the
 * bounds kept while points arrive, and the simplified copy. Tests of the recorder go through one
 * shared recording, so each starts with resetStroke to drop what an earlier one left; tests of the
 * geometry alone fill a local StrokeBuffer. Bounds are checked both against worked numbers and
 * against a full walk over the segments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/geometry/rect16_ops.h"
#include "model/stroke/ink_points.h"
#include "model/stroke/stroke_recording.h"
#include "model_test_support.h"

namespace trellion {
namespace {

using testing::SketchTest;

class StrokeTest : public SketchTest {};

TEST_F(StrokeTest, FullBufferDropsTheOldestAndKeepsTheOrder) {
    resetStroke(kStrokeClear);
    StrokeBuffer& b = strokeBuffer();
    for (int i = 0; i < kStrokeCapacity + 2; ++i) {
        appendStrokePoint(b, {static_cast<float>(i), 0, 1});
    }
    // Points 0 to capacity + 2 have now gone in, three more than fit, so the first one left has x
    // = 3. The last goes through addStrokePoint to cover the recorder's own path as well.
    addStrokePoint({static_cast<float>(kStrokeCapacity + 2), 0, 1});
    ASSERT_EQ(b.count, kStrokeCapacity);
    EXPECT_EQ(b[0].x, 3.0f);
    for (int i = 1; i < b.count; ++i) {
        ASSERT_EQ(b[i].x, b[i - 1].x + 1) << i;
    }
    EXPECT_EQ(b[kStrokeCapacity - 1].x, static_cast<float>(kStrokeCapacity + 2));
}

TEST_F(StrokeTest, OnePointReachesSevenUnitsAround) {
    resetStroke(kStrokeClear);
    sketch->invalidRect = kEmptyRect16;
    addStrokePoint({10.4f, -20.6f, 1});
    // The point is rounded first, 10.4 to 10 and -20.6 to -21, and then grown by 7 on each side: 3
    // to 17 across and -28 to -14 down.
    EXPECT_EQ(strokeRecording().bounds, (Rect16{3, -28, 17, -14}));
    EXPECT_EQ(sketch->invalidRect, (Rect16{3, -28, 17, -14}));
}

TEST_F(StrokeTest, PointsOutOfRangeGiveBoundsWithinTheCoordinateLimits) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (StrokePoint p : {StrokePoint{1e9f, -1e9f, 1}, {inf, -inf, 1}, {nan, nan, 1}}) {
        StrokeBuffer b;
        appendStrokePoint(b, p);
        const Rect16 r = strokeBounds(b);
        for (int edge : {r.left, r.top, r.right, r.bottom}) {
            // 30007 is a coordinate limit of 30000 plus the margin of 7.
            EXPECT_LE(std::abs(edge), 30007) << p.x << ", " << p.y;
        }
        // Both edges come from the same clamped centre, so the box is still 14 wide, even for
        // infinities and for values that are not numbers.
        EXPECT_EQ(r.right - r.left, 14);
    }
}

TEST_F(StrokeTest, SegmentsPassThroughThePointsWithQuarterTangents) {
    StrokeBuffer b;
    for (StrokePoint p : {StrokePoint{0, 0, 1}, {30, 0, 3}, {30, 30, 1}}) {
        appendStrokePoint(b, p);
    }
    StrokeSegmentIterator it;
    initStrokeIterator(it, b);
    ASSERT_TRUE(strokeSegmentStep(it));
    // First tangent p1 - p0; at p1 (p2 - p0) / 4 = (7.5, 7.5).
    EXPECT_EQ(it.controls, (std::array<float, 8>{0, 0, 10, 0, 27.5f, -2.5f, 30, 0}));
    // The mean of the third values of the two ends, 1 and 3.
    EXPECT_EQ(it.width, 2.0f);
    ASSERT_TRUE(strokeSegmentStep(it));
    // Last tangent p2 - p1.
    EXPECT_EQ(it.controls, (std::array<float, 8>{30, 0, 32.5f, 2.5f, 30, 20, 30, 30}));
    EXPECT_FALSE(strokeSegmentStep(it));
    // The bounds take in the control points, not just the curve: x runs from 0 to 32.5 and y from
    // -2.5 to 30. Rounding halves away from zero gives 33 and -3, and the margin of 7 gives 40 and
    // -10.
    EXPECT_EQ(strokeBounds(b), (Rect16{-7, -10, 40, 37}));
}

// The bounds of a buffer as the segment walk gives them, grown by 7.
Rect16 walkedBounds(const StrokeBuffer& b) {
    Rect16 r = kEmptyRect16;
    // A single point makes no segment, so the walk would find nothing and its box is built by
    // hand.
    if (b.count == 1) {
        const auto whole = [](float v) { return clampToSketchCoordinate(std::round(static_cast<double>(v))); };
        r = Rect16{whole(b[0].x), whole(b[0].y), whole(b[0].x), whole(b[0].y)};
    } else {
        StrokeSegmentIterator it;
        initStrokeIterator(it, b);
        // The body is empty because each step adds its segment to it.bounds.
        while (strokeSegmentStep(it)) {
        }
        r = it.bounds;
    }
    // An empty rectangle is passed on as it is, since growing it would give a buffer without
    // points an area.
    return rectIsEmpty(r) ? r : grownRect(r, 7);
}

// Points arriving in batches of many sizes, the ring wrapping more than once:
// after every batch the recording's bounds are the previous bounds with the
// whole buffer's segments added, and the buffer's bounds are those the
// segment walk gives, also with points out of range or not numbers.
TEST_F(StrokeTest, BoundsOfBatchesAreThoseOfTheWholeBufferAfterEachBatch) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<int> batches;
        std::vector<std::pair<int, StrokePoint>> odd;  // point index, point
    };
    // The indices of the odd points count through the whole stroke, not within a batch. In the
    // last case the batches start at 0, 10, 20, 30 and 10020, so points 12, 25, 10015 and 10031
    // fall in the second to the fifth.
    const Case cases[] = {
        {"single points", {1, 1, 1, 1, 1}, {}},
        {"pointer moves through a wrap", {3000, 4000, 2999, 1, 1, 2, 700, 5000, 9999, 10001, 3}, {}},
        {"one batch over the ring", {25000, 2}, {}},
        // A turn bends the last segment's end, beyond every point.
        {"sharp turns between batches", {2, 1, 2, 1},
         {{0, {0, 0, 1}}, {1, {100, 0, 1}}, {2, {100, -3000, 1}}, {3, {300, -3000, 1}},
          {4, {300, 2000, 1}}, {5, {-500, 2000, 1}}}},
        {"far and unnumbered points", {10, 10, 10, 9990, 20},
         {{12, {1e9f, -1e9f, 1}}, {25, {nan, 4, 1}}, {10015, {inf, -inf, 1}}, {10031, {5, nan, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetStroke(kStrokeClear);
        // Carried over from batch to batch and never shrunk: the recording's bounds still cover
        // points the ring has dropped, and earlier shapes of the last segment, whose end tangent
        // changes when another point follows.
        Rect16 expected = kEmptyRect16;
        int index = 0;
        for (int batch : c.batches) {
            std::vector<StrokePoint> points;
            for (int k = 0; k < batch; ++k, ++index) {
                const float angle = static_cast<float>(index) * 0.013f;
                StrokePoint p{300 + 250 * std::cos(angle) + static_cast<float>(index % 7),
                              300 + 180 * std::sin(3 * angle), 0.5f};
                for (const auto& [at, point] : c.odd) {
                    if (at == index) {
                        p = point;
                    }
                }
                points.push_back(p);
            }
            addStrokePoints(points.data(), points.size());
            const StrokeBuffer& b = strokeBuffer();
            ASSERT_EQ(strokeBounds(b), walkedBounds(b)) << "after point " << index;
            unionRect(expected, walkedBounds(b));
            ASSERT_EQ(strokeRecording().bounds, expected) << "after point " << index;
        }
    }
}

TEST_F(StrokeTest, SimplifyingKeepsTheEndsOfAStraightStrokeAndTheCorners) {
    resetStroke(kStrokeClear);
    // 21 points from x = 0 to 100 that waver by 0.1, well within the tolerance of 1.0, so only the
    // two ends remain.
    for (int i = 0; i <= 20; ++i) {
        addStrokePoint({static_cast<float>(i * 5), static_cast<float>(i % 2) * 0.1f, 1});
    }
    StrokeBuffer out;
    ASSERT_EQ(simplifyStroke(out, 1.0), 2);
    EXPECT_EQ(out[0].x, 0.0f);
    EXPECT_EQ(out[1].x, 100.0f);

    resetStroke(kStrokeClear);
    for (StrokePoint p : {StrokePoint{0, 0, 1}, {10, 0, 1}, {20, 0, 1}, {20, 10, 1}, {20, 20, 1}}) {
        addStrokePoint(p);
    }
    // The same output buffer is used again: the earlier two points must be replaced, not added to.
    // The corner at (20, 0) is kept between the ends.
    ASSERT_EQ(simplifyStroke(out, 1.0), 3);
    EXPECT_EQ(out[1].x, 20.0f);
    EXPECT_EQ(out[1].y, 0.0f);
}

std::vector<std::int32_t> gSeenCommands;

TEST_F(StrokeTest, RecordingTakesThePreferencesAndAnErasingStrokeStaysInsideTheDrawn) {
    gSeenCommands.clear();
    setStrokeHandler([](std::int32_t command) { gSeenCommands.push_back(command); });
    // These preferences are set before the stroke begins, because that is when the recording takes
    // its width and colour from them.
    globalPreferences().markerWide = 1;
    globalPreferences().markerInk = 1;
    globalPreferences().sketch.markerColor = 0x0000ff;
    resetStroke(kStrokeClear);
    // Stands for the area already drawn, which limits how far an erasing stroke's bounds can
    // reach.
    strokeRecording().layerDirty = Rect16{0, 0, 20, 20};
    resetStroke(kStrokeBeginErasing);
    EXPECT_EQ(strokeRecording().recording, 1);
    EXPECT_EQ(strokeRecording().penWidth, 8.0f);
    EXPECT_EQ(strokeRecording().colour, 0x0000ffu);
    EXPECT_EQ(strokeRecording().mode, kStrokeEraser);
    addStrokePoint({10, 10, 1});
    EXPECT_EQ(strokeRecording().bounds, (Rect16{3, 3, 17, 17}));
    addStrokePoint({100, 10, 1});
    // The second point alone would reach x = 107, but the right edge stops at 20, the edge of the
    // drawn area.
    EXPECT_EQ(strokeRecording().bounds, (Rect16{3, 3, 20, 17}));
    EXPECT_EQ(strokeRecording().pointsAdded, 2);
    resetStroke(kStrokeEnd);
    EXPECT_EQ(strokeRecording().recording, 0);
    EXPECT_EQ(strokeRecording().mode, kStrokeDiscs) << "back to the mode the pen style gives";
    // One command for each resetStroke call, in order: the clear, the beginning of the erasing
    // stroke and its end. Adding points sends none.
    EXPECT_EQ(gSeenCommands, (std::vector<std::int32_t>{0, 3, 4}));
}

}  // namespace
}  // namespace trellion
