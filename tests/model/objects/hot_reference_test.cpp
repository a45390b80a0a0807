/*
 * Follows a link-like node through hovering, pressing and releasing, as setHotReferenceTarget
 * updates the record that the caller keeps between calls. The fixture replaces the model's drawing
 * and cursor services with recorders, so each test can compare the exact sequence of redraws. A
 * call passes the node under the pointer, an optional place for the clicked node, the record, and
 * whether the button is down. clearHotReferenceTarget ends the tracking and undoes the highlight.
 */
#include "model/objects/hot_reference.h"

#include <gtest/gtest.h>

#include <vector>

#include "../model_test_support.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/model_services.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

using testing::SketchTest;

// One call of the drawing service. The defaulted equality lets a whole sequence be compared as a
// vector.
struct Drawn {
    MfsNode* node;
    int style;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

class HotReferenceTest : public SketchTest {
  protected:
    void SetUp() override {
        SketchTest::SetUp();
        // The service lambdas capture nothing, so they reach the recorder through a static
        // pointer. It is set again for each test because each has its own fixture and its own
        // vector.
        drawn = &drawnNodes;
        modelServices().drawReferenceNode = [](MfsNode* node, int style) {
            drawn->push_back({node, style});
        };
        modelServices().setLinkCursor = [](bool link) { linkCursor = link; };
    }

    // These are bare addresses with no node behind them. They may be compared and passed on but
    // must not be read through.
    MfsNode* const first = reinterpret_cast<MfsNode*>(0x10);
    MfsNode* const second = reinterpret_cast<MfsNode*>(0x20);
    std::vector<Drawn> drawnNodes;
    static inline std::vector<Drawn>* drawn = nullptr;
    static inline bool linkCursor = false;
};

TEST_F(HotReferenceTest, HoverPressAndReleaseMakeAClick) {
    HotReferenceTarget record;
    MfsNode* clicked = nullptr;
    EXPECT_TRUE(setHotReferenceTarget(first, &clicked, record, false));
    EXPECT_EQ(record.state, kHotHovered);
    EXPECT_TRUE(linkCursor);
    EXPECT_TRUE(setHotReferenceTarget(first, &clicked, record, true));
    EXPECT_EQ(record.state, kHotPressedOnTarget);
    EXPECT_EQ(clicked, nullptr);
    EXPECT_TRUE(setHotReferenceTarget(first, &clicked, record, false));
    EXPECT_EQ(clicked, first);
    // Hovering draws the node once in style 1; neither the press nor the release on the same node
    // redraws it.
    EXPECT_EQ(drawnNodes, (std::vector<Drawn>{{first, 1}}));
}

TEST_F(HotReferenceTest, APressElsewhereKeepsTheTarget) {
    HotReferenceTarget record;
    MfsNode* clicked = nullptr;
    setHotReferenceTarget(first, &clicked, record, false);
    // A press over another node leaves first as the target. Repeating the same call changes
    // nothing and so returns false. The release then moves the target: first is drawn in style 0,
    // second in style 1, and no click is reported.
    EXPECT_TRUE(setHotReferenceTarget(second, &clicked, record, true));
    EXPECT_EQ(record.node, first);
    EXPECT_EQ(record.state, kHotPressedElsewhere);
    EXPECT_FALSE(setHotReferenceTarget(second, &clicked, record, true));
    EXPECT_TRUE(setHotReferenceTarget(second, &clicked, record, false));
    EXPECT_EQ(clicked, nullptr) << "released over another node";
    EXPECT_EQ(record.node, second);
    EXPECT_EQ(drawnNodes, (std::vector<Drawn>{{first, 1}, {first, 0}, {second, 1}}));
    clearHotReferenceTarget(record);
    EXPECT_EQ(record.node, nullptr);
    EXPECT_EQ(record.state, kHotNone);
    EXPECT_FALSE(linkCursor);
    EXPECT_EQ(drawnNodes.back(), (Drawn{second, 0}));
}

// With an empty record a press needs no hover before it: the node becomes the target at once and
// is drawn in style 2. A null click pointer is accepted.
TEST_F(HotReferenceTest, APressWithoutTargetTakesTheNode) {
    HotReferenceTarget record;
    EXPECT_TRUE(setHotReferenceTarget(first, nullptr, record, true));
    EXPECT_EQ(record.node, first);
    EXPECT_EQ(record.state, kHotPressedOnTarget);
    EXPECT_EQ(drawnNodes, (std::vector<Drawn>{{first, 2}}));
}

TEST_F(HotReferenceTest, ObjectsAreHighlightedOutsideCustomTools) {
    static GObj* highlighted = nullptr;
    static GObj* target = nullptr;
    target = make(kind::Point, constraint::Free, genus::Point);
    // Statics outlive a run of the test, so the value is reset in case the test is repeated in the
    // same process.
    highlighted = nullptr;
    modelServices().referenceNodeObject = [](MfsNode*) { return target; };
    modelServices().setHighlightedObject = [](GObj* obj, bool on) {
        highlighted = on ? obj : nullptr;
    };
    HotReferenceTarget record;
    setHotReferenceTarget(first, nullptr, record, false);
    EXPECT_EQ(highlighted, target);
    clearHotReferenceTarget(record);
    EXPECT_EQ(highlighted, nullptr);
    // A nonzero count marks the sketch as belonging to a custom tool. The same hover that
    // highlighted the object before must now leave it alone.
    sketch->toolObjectCount = 1;
    setHotReferenceTarget(first, nullptr, record, false);
    EXPECT_EQ(highlighted, nullptr);
    clearHotReferenceTarget(record);
    sketch->toolObjectCount = 0;
}

}  // namespace
}  // namespace trellion
