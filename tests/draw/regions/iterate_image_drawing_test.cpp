// Iterated images drawn by the view's render pass: images of a point as
// dots at every image, images of a segment through the straights' row, and
// final-only leaving all but the last level out.
#include <gtest/gtest.h>

#include "compute/iteration/iteration.h"
#include "../draw_test_support.h"
#include "model/constraints/constraint.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

using testing::FakeView;

class IterateImageDrawingTest : public testing::SketchDrawTest {
  protected:
    IterateImageDrawingTest() : SketchDrawTest(320, 240) {}

    // a (20, 100) moves to the midpoint m of its hidden segment to b
    // (300, 100), four times: m's images lie at x = 230, 265, 282.5 and
    // 291.25; the segment from m to e (160, 200) goes along with them.
    GObj* iterateTowardB(bool finalOnly) {
        GObj* a = testing::freePointInSketch(20, 100);
        GObj* b = testing::freePointInSketch(300, 100);
        GObj* ab = testing::constructInSketch(constraint::Segment, {a, b});
        ab->hidden = kHiddenByUser;
        GObj* m = testing::constructInSketch(constraint::Midpoint, {ab});
        testing::constructInSketch(constraint::Segment, {m, testing::freePointInSketch(160, 200)});
        GObj* pairs[] = {a, m};
        IterationOptions options;
        options.finalOnly = finalOnly;
        GObj* map = makeIteration(1, 1, pairs, nullptr, 4, options);
        EXPECT_NE(map, nullptr);
        recomputeDependents(map);
        return map;
    }
    bool marked(FakeView& view, int x, int y) {
        return view.buffer.pixel(x, y) != qRgb(255, 255, 255);
    }
};

TEST_F(IterateImageDrawingTest, EveryImageOfAPointAndASegmentIsDrawn) {
    iterateTowardB(false);
    FakeView view(320, 240, nullptr);
    view.renderSketch(sketch->window);
    for (int x : {230, 265, 282}) {
        EXPECT_TRUE(marked(view, x, 100)) << x;
    }
    // Halfway along the first image of the segment, from (230, 100) to (160, 200).
    EXPECT_TRUE(marked(view, 195, 150));
    EXPECT_FALSE(marked(view, 100, 100));
}

TEST_F(IterateImageDrawingTest, FinalOnlyDrawsOnlyTheLastImages) {
    iterateTowardB(true);
    FakeView view(320, 240, nullptr);
    view.renderSketch(sketch->window);
    EXPECT_TRUE(marked(view, 291, 100));
    EXPECT_FALSE(marked(view, 230, 100));
    EXPECT_FALSE(marked(view, 195, 150));
}

}  // namespace
}  // namespace trellion
