/*
 * Checks the affine matrix operations and the 16-bit rectangle and segment tests with small
 * numbers that can be followed by hand. Rectangles include their edges, so touching counts as
 * meeting and a single point is not empty.
 */
#include <gtest/gtest.h>

#include "model/geometry/affine.h"
#include "model/geometry/rect16_ops.h"

namespace trellion {
namespace {

// The fields are in row order: x' = a*x + b*y + tx and y' = c*x + d*y + ty.
void expectMatrix(const AffineMatrix& m, const AffineMatrix& expected) {
    EXPECT_TRUE(affineEqual(m, expected))
        << m.a << " " << m.b << " " << m.tx << " " << m.c << " " << m.d << " " << m.ty;
}

TEST(AffineTest, InvertComposeAndTranslate) {
    const AffineMatrix m{2, 0, 4, 0, 2, 6};
    AffineMatrix inverse;
    ASSERT_EQ(affineInvert(m, &inverse), 1);
    expectMatrix(inverse, AffineMatrix{0.5, 0, -2, 0, 0.5, -3});
    expectMatrix(affineCompose(m, inverse), affineIdentity());

    // The determinant is 1*4 - 2*2 = 0, so there is no inverse. The call returns 0 and must leave
    // the output as it was, which the nines show.
    AffineMatrix untouched{9, 9, 9, 9, 9, 9};
    EXPECT_EQ(affineInvert(AffineMatrix{1, 2, 5, 2, 4, 7}, &untouched), 0);
    expectMatrix(untouched, AffineMatrix{9, 9, 9, 9, 9, 9});

    // n first, then m.
    const AffineMatrix rotate{0, -1, 0, 1, 0, 0};
    const AffineMatrix shift{1, 0, 10, 0, 1, 0};
    DPoint p[1] = {{1, 0}};
    // The shift takes (1, 0) to (11, 0) and the rotation takes that to (0, 11); the other order
    // would give (10, 1). Input and output are the same array, so mapping in place has to work.
    affineApplyPoints(affineCompose(rotate, shift), p, p, 1);
    EXPECT_EQ(p[0], (DPoint{0, 11}));

    // Translating is composing with a translation on the right.
    const AffineMatrix general{2, 3, 1, -1, 5, 2};
    expectMatrix(affineTranslate(3, 4, general),
                 affineCompose(general, AffineMatrix{1, 0, 3, 0, 1, 4}));
    // The new offsets are 2*3 + 3*4 + 1 = 19 and -1*3 + 5*4 + 2 = 19.
    expectMatrix(affineTranslate(3, 4, general), AffineMatrix{2, 3, 19, -1, 5, 19});
    EXPECT_FALSE(affineEqual(general, affineIdentity()));
}

TEST(AffineTest, ApplyMapsEveryPoint) {
    const DPoint in[3] = {{0, 0}, {1, 2}, {-3, 0.5}};
    DPoint out[3];
    affineApplyPoints(AffineMatrix{2, 3, 1, -1, 5, 2}, in, out, 3);
    EXPECT_EQ(out[0], (DPoint{1, 2}));
    EXPECT_EQ(out[1], (DPoint{9, 11}));
    EXPECT_EQ(out[2], (DPoint{-3.5, 7.5}));
}

TEST(Rect16OpsTest, IntersectUnionAndEmptiness) {
    struct Case {
        Rect16 a, b;
        bool meets;
        Rect16 intersection;
        Rect16 both;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false, kEmptyRect16, {0, 0, 30, 30}},
        {{0, 0, 10, 10}, {5, -5, 20, 8}, true, {5, 0, 10, 8}, {0, -5, 20, 10}},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true, {10, 10, 10, 10}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, kEmptyRect16, false, kEmptyRect16, {0, 0, 10, 10}},
        {kEmptyRect16, {1, 2, 3, 4}, false, kEmptyRect16, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // intersectRects writes its result into the second argument, hence the copy. Rectangles
        // that do not meet leave exactly kEmptyRect16 there, not an inverted rectangle.
        Rect16 b = c.b;
        EXPECT_EQ(intersectRects(c.a, b), c.meets);
        EXPECT_EQ(b, c.intersection);
        EXPECT_EQ(rectsIntersect(c.a, c.b), c.meets);
        Rect16 both = c.a;
        unionRect(both, c.b);
        EXPECT_EQ(both, c.both);
    }
    EXPECT_TRUE(rectIsEmpty(kEmptyRect16));
    EXPECT_TRUE(rectIsEmpty(Rect16{5, 0, 4, 10}));
    EXPECT_FALSE(rectIsEmpty(Rect16{5, 5, 5, 5}));
}

TEST(Rect16OpsTest, GrowingStaysWithinTheSixteenBitRange) {
    // Results are clamped, not wrapped: -32765 - 5 would be -32770 and becomes -32768, and 32770
    // becomes 32767. A negative amount shrinks the rectangle.
    EXPECT_EQ(grownRect(Rect16{0, 0, 10, 10}, 5), (Rect16{-5, -5, 15, 15}));
    EXPECT_EQ(grownRect(Rect16{-32765, -32765, 32765, 32765}, 5),
              (Rect16{-32768, -32768, 32767, 32767}));
    EXPECT_EQ(grownRect(Rect16{0, 0, 10, 10}, -2), (Rect16{2, 2, 8, 8}));
}

TEST(Rect16OpsTest, SegmentsMeetingSegmentsAndRectangles) {
    struct SegmentCase {
        Point16 a, b, p, q;
        bool meet;
    };
    // In the last row the ends differ by 60000, which does not fit in 16 bits, and a product of
    // two such differences, 3.6 billion, exceeds a signed 32-bit integer.
    const SegmentCase segments[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},  // crossing
        {{0, 0}, {10, 0}, {5, 0}, {5, 8}, true},     // an end on the other segment
        {{0, 0}, {10, 0}, {10, 0}, {20, 5}, true},   // shared end
        {{0, 0}, {10, 0}, {5, 1}, {5, 8}, false},    // would meet if longer
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},   // overlapping but parallel
        {{-30000, -30000}, {30000, 30000}, {-30000, 30000}, {30000, -30000}, true},
    };
    for (const SegmentCase& c : segments) {
        // The first and last arguments are the ends of one segment, the middle two those of the
        // other. The second call swaps the roles, and the answer must not change.
        EXPECT_EQ(segmentsIntersect16(c.a, c.p, c.q, c.b), c.meet);
        EXPECT_EQ(segmentsIntersect16(c.p, c.a, c.b, c.q), c.meet);
    }

    const Rect16 rect{0, 0, 10, 10};
    struct RectCase {
        Point16 p, q;
        bool meets;
    };
    // The two corner cases differ by one unit: from (-5, 5) to (5, -5) the sum x + y is 0 and the
    // line passes through (0, 0), while from (-5, 4) to (4, -5) it is -1 and misses.
    const RectCase rectCases[] = {
        {{5, 5}, {50, 50}, true},      // one end inside
        {{10, 20}, {10, 10}, true},    // an end on the edge
        {{-5, 5}, {15, 5}, true},      // straight through
        {{-5, 0}, {15, 0}, true},      // along the top edge, crossing the sides
        {{-5, 8}, {8, -5}, true},      // across a corner
        {{-5, 12}, {12, -5}, true},    // diagonally through
        {{-5, 5}, {5, -5}, true},      // through the corner point
        {{-5, 4}, {4, -5}, false},     // just missing the corner
        {{11, 0}, {20, 10}, false},    // beside it
        {{-10, -1}, {20, -1}, false},  // above it
    };
    for (const RectCase& c : rectCases) {
        EXPECT_EQ(segmentMeetsRect(rect, c.p, c.q), c.meets)
            << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
    }
}

}  // namespace
}  // namespace trellion
