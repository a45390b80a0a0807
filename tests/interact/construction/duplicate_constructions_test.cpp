/*
 * Checks what happens when a construction is made on top of an older one. Two objects are built on
 * the same parents and the newer is passed to findDuplicateConstructions, which returns the older
 * dotted lines to be dashed but leaves changing their pattern to the caller. Line width is
 * different: a new segment lying on a coordinate axis is widened directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../interact_fixture.h"
#include "interact/construction/duplicate_constructions.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/create_gobj.h"
#include "model/objects/gobj.h"

namespace trellion::testing {
namespace {

class DuplicateConstructionsTest : public InteractTest {};

TEST_F(DuplicateConstructionsTest, DottedDuplicateOnTheSameParentsBecomesDashed) {
    struct Case {
        const char* what;
        ConstraintId existing;
        ConstraintId made;
        // The pattern the older object should end up with: dashed means it must be in the returned
        // list, dotted means the list must be empty.
        int pattern;
    };
    const Case cases[] = {
        {"segment on a line's points", constraint::Line, constraint::Segment, kDashedLine},
        {"ray on a line's points", constraint::Line, constraint::Ray, kDashedLine},
        {"ray on a segment's points: not a line", constraint::Segment, constraint::Ray,
         kDottedLine},
        {"line: no filter row", constraint::Segment, constraint::Line, kDottedLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case makes new points at the same places, and the lines of earlier cases stay in
        // the sketch. They must not be returned, because duplicates are matched by parents and not
        // by position.
        GObj* p = freePointInSketch(10, 10);
        GObj* q = freePointInSketch(200, 40);
        GObj* existing = constructInSketch(c.existing, {p, q});
        existing->linePattern = kDottedLine;
        GObj* made = constructInSketch(c.made, {p, q});
        ASSERT_NE(made, existing);
        const std::vector<GObj*> dotted = findDuplicateConstructions(&made, 1);
        EXPECT_EQ(existing->linePattern, kDottedLine) << "the caller's record draws it dashed";
        EXPECT_EQ(dotted, c.pattern == kDashedLine ? std::vector<GObj*>{existing}
                                                    : std::vector<GObj*>{});
    }
    EXPECT_EQ(duplicateFilterRow(constraint::Arc3Points), 2);
    EXPECT_EQ(duplicateFilterRow(constraint::ArcOnCircle), 3);
    EXPECT_EQ(duplicateFilterRow(constraint::ArcAroundPoint), 3);
    EXPECT_EQ(duplicateFilterRow(constraint::Midpoint), kNoDuplicateFilter);
}

TEST_F(DuplicateConstructionsTest, SegmentOnAnAxisIsOneStepWiderUpToThick) {
    ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
    GObj* axis = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next) {
        if (obj->kind == kind::Axis && axis == nullptr) {
            axis = obj;
        }
    }
    ASSERT_NE(axis, nullptr);
    GObj* origin = listPointer<GObj>(axis->parents, 0);
    GObj* unit = listPointer<GObj>(axis->parents, 1);
    // A thin segment goes up one step, while a thick one is already at the limit and keeps its
    // width. The segment is destroyed after each round so that the next is made on a bare axis.
    for (const int width : {static_cast<int>(kThinLine), static_cast<int>(kThickLine)}) {
        SCOPED_TRACE(width);
        GObj* made = constructInSketch(constraint::Segment, {origin, unit});
        made->lineWidth = width;
        findDuplicateConstructions(&made, 1);
        EXPECT_EQ(made->lineWidth, width == kThickLine ? kThickLine : width + 1);
        EXPECT_EQ(axis->linePattern, kSolidLine);
        destroyGObj(made, true, true);
    }
}

}  // namespace
}  // namespace trellion::testing
