// The sample records of traced straights, circles and polygons: their hit
// and marquee tests over records made by hand, so each case shows the rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/kinds/shapes/shape_samples.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

using ShapeSamplesTest = EngineTest;

// Four units separate a press 3 outside an outline, which hits, from one 10 outside, which misses.
constexpr double kTolerance = 4;

// The span borrows the vector's memory, so the vector must outlive it and must not be resized
// meanwhile. The stride is the size of the record type, and false says that no colour word follows
// each record.
template <typename Record>
SampleSpan spanOf(const std::vector<Record>& records, const GObj* traced) {
    return SampleSpan{reinterpret_cast<const std::byte*>(records.data()),
                      static_cast<std::int32_t>(records.size()),
                      static_cast<std::int32_t>(sizeof(Record)), false, traced};
}

TEST_F(ShapeSamplesTest, CircleSamplesMissInTheHoleOfOutlinesButNotOfInteriors) {
    GObj outline{};
    outline.kind = kind::Circle;
    GObj interior{};
    interior.kind = kind::CircleInterior;
    GObj locus{};
    // Both circles have radius 20, and the trailing 1 or 0 is the defined flag. A press on the
    // centre of the second must miss even for an interior.
    const std::vector<CircleSample> circles{{100, 100, 20, Rect16{80, 80, 120, 120}, 1},
                                            {300, 100, 20, Rect16{280, 80, 320, 120}, 0}};
    struct Case {
        Point16 press;
        bool outlineHit;
        bool interiorHit;
    };
    const Case cases[] = {
        {{100, 100}, false, true},   // the hole
        {{120, 100}, true, true},    // on the outline
        {{123, 100}, true, true},    // within the tolerance
        {{130, 100}, false, false},  // beyond it
        {{300, 100}, false, false},  // an undefined sample
    };
    for (const Case& c : cases) {
        EXPECT_EQ(circleSamplesHit(&locus, spanOf(circles, &outline), c.press, kTolerance),
                  c.outlineHit)
            << c.press.x;
        EXPECT_EQ(circleSamplesHit(&locus, spanOf(circles, &interior), c.press, kTolerance),
                  c.interiorHit)
            << c.press.x;
    }
}

TEST_F(ShapeSamplesTest, StraightSamplesAreHitNearTheirScreenSegmentAndMeetRectangles) {
    GObj segment{};
    segment.kind = kind::Straight;
    GObj locus{};
    const std::vector<StraightSample> straights{
        {0, 0, 100, 0, {Point16{0, 0}, Point16{100, 0}}, 1},
        {0, 50, 100, 50, {Point16{0, 50}, Point16{100, 50}}, 0},
    };
    const SampleSpan span = spanOf(straights, &segment);
    EXPECT_TRUE(straightSamplesHit(&locus, span, Point16{50, 3}, kTolerance));
    EXPECT_FALSE(straightSamplesHit(&locus, span, Point16{50, 12}, kTolerance));
    // The press lies on the segment's line but 20 beyond its end at x = 100, so the drawn segment
    // counts, not the line through it.
    EXPECT_FALSE(straightSamplesHit(&locus, span, Point16{120, 0}, kTolerance));  // past the end
    EXPECT_FALSE(straightSamplesHit(&locus, span, Point16{50, 50}, kTolerance));  // undefined
    EXPECT_TRUE(straightSamplesMeetRect(&locus, span, Rect16{40, -5, 60, 5}));
    EXPECT_FALSE(straightSamplesMeetRect(&locus, span, Rect16{40, 45, 60, 55}));
}

TEST_F(ShapeSamplesTest, PolygonSamplesAreHitInsideTheirScreenPolygon) {
    GObj triangle{};
    triangle.kind = kind::Polygon;
    GObj locus{};
    // Two samples of a triangle: the defined flag, then three vertices.
    const std::int32_t stride = 4 + 3 * 4;
    std::vector<std::byte> records(2 * stride);
    // Record i starts at byte i * 16: the flag takes 4 bytes and the vertices 12. The copy reads
    // 12 bytes whatever the list holds, so each call must pass three vertices.
    const auto put = [&](int i, std::int32_t defined, std::vector<Point16> vertices) {
        std::memcpy(records.data() + i * stride, &defined, 4);
        std::memcpy(records.data() + i * stride + 4, vertices.data(), 12);
    };
    put(0, 1, {{0, 0}, {100, 0}, {0, 100}});
    put(1, 0, {{200, 0}, {300, 0}, {200, 100}});
    const SampleSpan span{records.data(), 2, stride, false, &triangle};
    EXPECT_EQ(polygonSampleVertexCount(span), 3);
    EXPECT_TRUE(polygonSamplesHit(&locus, span, Point16{20, 20}, kTolerance));
    // The slanted side runs along x + y = 100, so this press lies about 42 outside it.
    EXPECT_FALSE(polygonSamplesHit(&locus, span, Point16{80, 80}, kTolerance));
    EXPECT_FALSE(polygonSamplesHit(&locus, span, Point16{220, 20}, kTolerance));
    // With a colour word after each record the vertex count stays.
    EXPECT_EQ(polygonSampleVertexCount(SampleSpan{records.data(), 1, stride + 8, true}), 3);
}

}  // namespace
}  // namespace trellion::testing
