// A dragged caption goes flush against a nearby text-like object and lines
// up with it; with nothing near it stays where the pointer put it.
#include <gtest/gtest.h>

#include "actions/marks/snapping.h"
#include "model/constraints/genus.h"
#include "model/drag/drag_plan.h"
#include "model/drag/tracked_drag.h"
#include "model/objects/gobj_alloc.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

class SnappingTest : public testing::MotionTest {
  protected:
    // A shown object of the kind with the box, in the sketch's chain.
    GObj* boxed(KindId kind, Rect16 box) {
        GObjHead head;
        GObj* obj = allocGObj(kind, head);
        obj->genus = kind == kind::Text ? genus::Text : genus::Action;
        obj->defined = 1;
        obj->screenBox = box;
        obj->previous = sketch->lastObject;
        obj->next = nullptr;
        (sketch->lastObject ? sketch->lastObject->next : sketch->firstObject) = obj;
        sketch->lastObject = obj;
        return obj;
    }
    DPoint snap(GObj* dragged) {
        const std::vector<GObj*> candidates = collectSnapCandidates(dragged);
        DPoint offset{};
        snapDraggedObject(dragged, candidates, &offset.x, &offset.y);
        return offset;
    }
};

TEST_F(SnappingTest, ACaptionBesideAButtonGoesFlushAndAlignsTops) {
    boxed(kind::Button, Rect16{100, 100, 160, 130});
    // 3 pixels right of the button, 2 pixels lower.
    GObj* caption = boxed(kind::Text, Rect16{163, 102, 203, 122});
    EXPECT_EQ(snap(caption), (DPoint{-2, -2}));
    // Above the button, 3 pixels off and 1 to the left: flush above it,
    // lefts aligned.
    caption->screenBox = Rect16{99, 77, 139, 97};
    EXPECT_EQ(snap(caption), (DPoint{1, 2}));
}

TEST_F(SnappingTest, NothingNearNoSnap) {
    boxed(kind::Button, Rect16{100, 100, 160, 130});
    GObj* caption = boxed(kind::Text, Rect16{300, 300, 340, 320});
    EXPECT_EQ(snap(caption), (DPoint{0, 0}));
    // A geometric object is never snapped.
    GObj* point = testing::freePointInSketch(165, 110);
    double dx = 0;
    double dy = 0;
    EXPECT_FALSE(snapDraggedObject(point, collectSnapCandidates(caption), &dx, &dy));
}

TEST_F(SnappingTest, OffsetsAreMeasuredFromTheUnsearchedBox) {
    boxed(kind::Button, Rect16{100, 100, 160, 130});
    // 4 pixels right: found by the 4-pixel search, and the flush offset of
    // -3 comes from the caption's own box (the searched box would give +1).
    GObj* caption = boxed(kind::Text, Rect16{164, 100, 204, 120});
    EXPECT_EQ(snap(caption), (DPoint{-3, 0}));
    // 5 pixels right: beyond the search.
    caption->screenBox = Rect16{166, 100, 206, 120};
    EXPECT_EQ(snap(caption), (DPoint{0, 0}));
}

TEST_F(SnappingTest, ADraggedCaptionSnapsOnEveryStep) {
    boxed(kind::Button, Rect16{100, 100, 160, 130});
    GObj* caption = boxed(kind::Text, Rect16{170, 102, 210, 122});
    DragPlan plan;
    ASSERT_TRUE(planDrag(kDragTranslate, &caption, 1, plan));
    ASSERT_TRUE(beginTrackedDrag(kDragTranslate, std::move(plan), Point16{190, 110}, 0));
    trackDragTo(DPoint{183, 110});
    tick();
    EXPECT_EQ(caption->screenBox.left, 161);
    EXPECT_EQ(caption->screenBox.top, 100);
    // Far away again: no snap.
    trackDragTo(DPoint{290, 210});
    tick();
    EXPECT_EQ(caption->screenBox.left, 270);
    EXPECT_EQ(caption->screenBox.top, 202);
    endTrackedDrag();
}

}  // namespace
}  // namespace trellion
