// Applying a tool to the selection: which selected object each given takes,
// how many times the tool applies, assumed givens, the menu text and the
// order of the givens.
#include <gtest/gtest.h>

#include "custom_tool_fixture.h"
#include "interact/tools/selection_match.h"

namespace trellion::testing {
namespace {

// Checks how matchSelectionToGivens pairs selected objects with the givens of a tool. The return
// value is the number of applications, with 0 for no fit, and the SelectionMatch holds one bound
// object per given, the given that repeats and the extra objects for it. The tests select objects
// in a chosen order, match, and compare these parts. The menu text built from the count and the
// ordering of givens are checked on their own.
class SelectionMatchTest : public CustomToolTest {
  protected:
    GObj* circle() {
        GObj* centre = freePointInSketch(0, 0);
        GObj* rim = freePointInSketch(30, 0);
        return constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
    }
};

TEST_F(SelectionMatchTest, TheSelectionBindsToGivensAndCountsApplications) {
    Sketch* circleAndPoint = handMadeTool({genus::Circle, genus::Point});
    Sketch* twoPoints = handMadeTool({genus::Point, genus::Point});
    GObj* disc = circle();
    GObj* p1 = freePointInSketch(1, 1);
    GObj* p2 = freePointInSketch(2, 2);
    GObj* p3 = freePointInSketch(3, 3);
    struct Case {
        const char* name;
        Sketch* tool;
        std::vector<GObj*> selectedInOrder;
        int applications;
        std::vector<GObj*> bound;
        int repeated;
        std::vector<GObj*> extras;
    };
    // The order of selection need not follow the givens: a point and then a circle still bind as
    // circle, point. In the third case the circle is used each time while three points share one
    // given, so there are 3 applications; the last point is bound and the first two are extras. A
    // surplus over two givens of the same genus fits nothing.
    const Case cases[] = {
        {"a point, then a circle", circleAndPoint, {p1, disc}, 1, {disc, p1}, -1, {}},
        {"three points for two", twoPoints, {p1, p2, p3}, 0, {}, -1, {}},
        {"a circle and three points", circleAndPoint, {disc, p1, p2, p3}, 3, {disc, p3}, 1, {p1, p2}},
        {"too few", circleAndPoint, {p1}, 0, {}, -1, {}},
        {"a circle to spare", twoPoints, {p1, p2, disc}, 0, {}, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deselectAll();
        for (GObj* obj : c.selectedInOrder) {
            selectGObj(obj);
        }
        SelectionMatch match;
        EXPECT_EQ(matchSelectionToGivens(*c.tool, &match), c.applications);
        // The parts of the match are compared just for selections that fit.
        if (c.applications > 0) {
            EXPECT_EQ(match.bound, c.bound);
            EXPECT_EQ(match.repeatedGiven, c.repeated);
            EXPECT_EQ(match.extras, c.extras);
        }
    }
}

TEST_F(SelectionMatchTest, AssumedGivensTakeNoSelectedObjectAndHundredGivensNeverMatch) {
    Sketch* assumedFirst = handMadeTool({genus::Point, genus::Point}, {true, false});
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(5, 5);
    selectGObj(p);
    SelectionMatch match;
    EXPECT_EQ(matchSelectionToGivens(*assumedFirst, &match), 1);
    // The assumed given keeps its slot with a null object, so that positions in bound stay equal
    // to given indexes.
    EXPECT_EQ(match.bound, (std::vector<GObj*>{nullptr, p}));
    selectGObj(q);
    // p is still selected, so two points now share the one free given. The 1 checked next is the
    // index of that given, not a count.
    EXPECT_EQ(matchSelectionToGivens(*assumedFirst, &match), 2);
    EXPECT_EQ(match.repeatedGiven, 1);

    Sketch* hundred = handMadeTool(std::vector<GenusId>(100, genus::Point));
    deselectAll();
    // There are exactly as many points as givens, so the refusal comes from the number of givens
    // and not from a wrong selection.
    for (int i = 0; i < 100; ++i) {
        selectGObj(freePointInSketch(i, 10));
    }
    EXPECT_EQ(matchSelectionToGivens(*hundred), 0);
}

TEST_F(SelectionMatchTest, MenuTextNamesTheToolAndHowOftenItApplies) {
    Sketch* tool = handMadeTool({genus::Point});
    setSketchName(u"Bisect", tool);
    EXPECT_EQ(formatToolMenuText(3, tool), u"Bisect (3x)");
    EXPECT_EQ(formatToolMenuText(1, tool), u"Bisect");
    EXPECT_EQ(formatToolMenuText(1, nullptr), u"Construction");
    // Far longer than the limit, so the name has to give way for the text and its " (2x)" to stay
    // within 255 units.
    const std::u16string longName(400, u'n');
    setSketchName(longName.c_str(), tool);
    EXPECT_LE(formatToolMenuText(2, tool).size(), 255u);
}

TEST_F(SelectionMatchTest, OrderingPutsAssumedGivensFirstAndKeepsEachGroupsOrder) {
    // The flags run parallel to the genera: Segment and CoordSys are assumed. They move to the
    // front in that order, followed by Point and Circle in theirs.
    Sketch* tool = handMadeTool({genus::Point, genus::Segment, genus::Circle, genus::CoordSys},
                                {false, true, false, true});
    orderToolGivens(tool);
    EXPECT_EQ(givenGenera(*tool), (std::vector<GenusId>{genus::Segment, genus::CoordSys,
                                                         genus::Point, genus::Circle}));
}

}  // namespace
}  // namespace trellion::testing
