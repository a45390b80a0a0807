/*
 * Checks the arithmetic of rectangles with 16-bit edges, in the order left, top, right, bottom.
 * Results that leave the 16-bit range are clamped in the inset and in the saturated addition.
 */
#include "core/rect16.h"

#include <gtest/gtest.h>

namespace trellion {
namespace {

// The vertical amount comes first. In the second case the right edge would be 32777 and stops at
// 32767, while the left moves freely. Too large an inset turns the rectangle inside out, {5, 5,
// -1, -1}, and it is left so.
TEST(Rect16Test, InsetClampsEachEdgeAndNegativeAmountsGrow) {
    struct Case {
        Rect16 rect;
        int dy, dx;
        Rect16 inset;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, 2, 3, {3, 2, 7, 8}},
        {{32760, 0, 32767, 10}, 0, -10, {32750, 0, 32767, 10}},
        {{-32768, -32760, 0, 0}, -20, -5, {-32768, -32768, 5, 20}},
        {{0, 0, 4, 4}, 5, 5, {5, 5, -1, -1}},
    };
    for (const Case& c : cases) {
        Rect16 rect = c.rect;
        insetRect16(rect, c.dy, c.dx);
        EXPECT_EQ(rect, c.inset) << c.rect.left << "," << c.rect.top << " by " << c.dy << ","
                                 << c.dx;
    }
    Rect16 plain{0, 0, 10, 10};
    insetRect16Plain(plain, 2, 3);
    EXPECT_EQ(plain, (Rect16{3, 2, 7, 8}));
}

// Right and bottom edges belong to the rectangle: x 5 is inside, 6 is not.
TEST(Rect16Test, PointInRectIncludesEveryEdge) {
    const Rect16 rect{-5, 0, 5, 10};
    struct Case {
        Point16 point;
        bool inside;
    };
    const Case cases[] = {
        {{5, 5}, true},  {{-5, 0}, true},  {{0, 10}, true},
        {{6, 5}, false}, {{0, -1}, false}, {{-6, 11}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pointInRect16(rect, c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

// Halves are cut towards zero, -11 / 2 giving -5. The sum 32767 + 32767 needs more than 16 bits.
// offsetRect16 takes the horizontal amount first, unlike insetRect16.
TEST(Rect16Test, CentreOffsetSaturatedAddAndEquality) {
    EXPECT_EQ(rectCenter(Rect16{0, 0, 11, 4}), (Point16{5, 2}));
    EXPECT_EQ(rectCenter(Rect16{-11, -3, 0, 0}), (Point16{-5, -1}));
    EXPECT_EQ(rectCenter(Rect16{32767, 32767, 32767, 32767}), (Point16{32767, 32767}));
    Rect16 moved{1, 2, 3, 4};
    offsetRect16(moved, 10, -20);
    EXPECT_EQ(moved, (Rect16{11, -18, 13, -16}));
    EXPECT_EQ(addSaturated16(32000, 1000), 32767);
    EXPECT_EQ(addSaturated16(-32000, -1000), -32768);
    EXPECT_EQ(addSaturated16(-5, 3), -2);
    EXPECT_TRUE(rectsEqual16(Rect16{1, 2, 3, 4}, Rect16{1, 2, 3, 4}));
    EXPECT_FALSE(rectsEqual16(Rect16{1, 2, 3, 4}, Rect16{1, 2, 3, 5}));
}

}  // namespace
}  // namespace trellion
