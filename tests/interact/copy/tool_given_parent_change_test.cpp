// Applying a tool whose result is a locus of loci: the given that the result
// traces must be a locus too. A point bound in its place is refused by the
// locus's kind, and the tool makes nothing.
#include <gtest/gtest.h>

#include <vector>

#include "../interact_fixture.h"
#include "commands/undo/undo_list.h"
#include "core/memory/memory_reserve.h"
#include "interact/copy/copy_context.h"
#include "interact/copy/tool_paste.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "sketch_objects_of.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

constexpr UndoRecordHeader kToolName{1, kNoNoun};

GObj* geometricLocus(std::initializer_list<GObj*> parents) {
    ListRef list = 0;
    for (GObj* p : parents) listAppendPointer(&list, p);
    std::int16_t status = 0;
    GObj* locus = newGObjOfConstraint(kShown, list, constraint::GeomLocus, nullptr, 0, true, false, &status);
    if (locus != nullptr) recomputeGObj(locus, nullptr, true);
    return locus;
}

// A circle with a driver on it and a segment from the driver: the objects a
// locus of segments is made from.
struct Driven {
    GObj* circle;
    GObj* driver;
    GObj* segment;
};
Driven drivenSegment(double x) {
    Driven d{};
    d.circle = constructInSketch(constraint::CircleFromTwoPoints, {freePointInSketch(x, 200), freePointInSketch(x + 60, 200)});
    d.driver = constructInSketch(constraint::PointOnPath, {d.circle});
    d.segment = constructInSketch(constraint::Segment, {d.driver, freePointInSketch(x - 100, 120)});
    return d;
}

class ToolGivenParentChangeTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        sketch->window = {0, 0, 800, 600};
        tool = newSketch(nullptr);
        setCurrentSketch(tool);
        const Driven d = drivenSegment(200);
        GObj* inner = geometricLocus({d.segment, d.circle, d.driver, d.segment});
        GObj* outer = geometricLocus({inner, d.circle, d.driver, d.segment, inner});
        setCurrentSketch(sketch);
        ASSERT_NE(inner, nullptr);
        ASSERT_NE(outer, nullptr);
        // Givens: the traced locus and what drives it; the result: the family.
        tool->toolObjects = static_cast<GObj**>(allocWithReserve(5 * sizeof(GObj*), 0));
        ASSERT_NE(tool->toolObjects, nullptr);
        GObj* const objects[] = {inner, d.circle, d.driver, d.segment, outer};
        for (int i = 0; i < 5; ++i) tool->toolObjects[i] = objects[i];
        tool->toolGivenCount = 4;
        tool->toolObjectCount = 5;
    }
    void TearDown() override {
        freeSketch(tool);
        setCurrentSketch(sketch);
        InteractTest::TearDown();
    }
    Sketch* tool = nullptr;
};

TEST_F(ToolGivenParentChangeTest, AFamilyOfLociTakesALocusForItsGivenAndRefusesAPoint) {
    const Driven d = drivenSegment(400);
    GObj* locus = geometricLocus({d.segment, d.circle, d.driver, d.segment});
    ASSERT_NE(locus, nullptr);
    GObj* point = freePointInSketch(50, 50);
    const std::size_t before = objectsOf(*sketch).size();

    EXPECT_NE(pasteGObjs(tool, kToolName, {point, d.circle, d.driver, d.segment}), 0);
    EXPECT_EQ(objectsOf(*sketch).size(), before) << "a point is no locus to trace";

    ASSERT_EQ(pasteGObjs(tool, kToolName, {locus, d.circle, d.driver, d.segment}), 0);
    const std::vector<GObj*> all = objectsOf(*sketch);
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back()->constraint, constraint::GeomLocus);
    EXPECT_EQ(listPointer<GObj>(all.back()->parents, 0), locus);
}

}  // namespace
}  // namespace trellion::testing
