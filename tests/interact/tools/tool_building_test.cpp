// Create New Tool: which selected objects become givens, steps and results,
// the genus each given requires, the order and labels of the givens, the
// question about objects that do not exist, and cancelling the name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/result_codes.h"
#include "custom_tool_fixture.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/genus_inference.h"
#include "interact/tools/tool_building.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/constraints/parent_genera.h"
#include "model/objects/object_kind.h"

namespace trellion::testing {
namespace {

// Builds tools from selections of real sketch objects and checks what ends up in them. Each test
// constructs objects, selects some, and calls build, which runs buildToolFromSelection and hands
// the new tool to the fixture for freeing. In the finished tool the givens come first in the
// object array and the steps follow, and the new tool becomes the current one. Refusals and
// questions are read from the recorded alerts. The last tests cover the genus of givens and steps,
// both through the helper functions alone and through whole tools.
class ToolBuildingTest : public CustomToolTest {
  protected:
    // The tool is registered before the caller checks anything, so it is freed even when an
    // assertion ends the test early. Callers start with a null pointer, which kept ignores if
    // nothing was built.
    int build(Sketch** tool) {
        const int code = buildToolFromSelection(tool);
        kept(*tool);
        return code;
    }
    // Skips the givens at the front of the array and counts the steps that are fully shown.
    // Intermediate steps have another hidden value and are left out.
    static int resultCount(const Sketch& tool) {
        int results = 0;
        for (GObj* obj : toolObjectArray(tool).subspan(static_cast<std::size_t>(tool.toolGivenCount))) {
            results += obj->hidden == kShown ? 1 : 0;
        }
        return results;
    }
    static std::u16string labelOf(const GObj* obj) { return std::u16string(labelText(obj->label)); }
};

TEST_F(ToolBuildingTest, TwoPointsAndTheirMidpointMakeTwoPointGivensAndOneResult) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    // The midpoint depends on the points through the segment alone. The segment is not selected,
    // so the tool has to take it in as an intermediate step.
    GObj* middle = constructInSketch(constraint::Midpoint, {segment});
    selectGObj(a);
    selectGObj(b);
    selectGObj(middle);
    Sketch* tool = nullptr;
    ASSERT_EQ(build(&tool), 0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->toolGivenCount, 2);
    // Two givens, the segment and the midpoint.
    EXPECT_EQ(tool->toolObjectCount, 4);
    EXPECT_EQ(resultCount(*tool), 1);
    EXPECT_EQ(givenGenera(*tool), (std::vector<GenusId>{genus::Point, genus::Point}));
    // Listed in the order they were selected, and lettered that way.
    const std::span<const ToolGivenGenus> givens = toolGivenList(*tool);
    EXPECT_EQ(labelOf(givens[0].given), u"A");
    EXPECT_EQ(labelOf(givens[1].given), u"B");
    EXPECT_EQ(givens[0].given->label.originLevel, 7);
    // The intermediate segment stays shown while stepping (2), the midpoint
    // is the result; the page keeps its selection of givens and result.
    EXPECT_EQ(toolObjectArray(*tool)[2]->hidden, 2);
    EXPECT_TRUE(isSelectedGObj(*a) && isSelectedGObj(*b) && isSelectedGObj(*middle));
    EXPECT_FALSE(isSelectedGObj(*segment));
    // A successful build also makes the new tool the current one, with no setCurrentTool call in
    // the test.
    EXPECT_EQ(currentScriptTool(), tool);
    EXPECT_EQ(toolNameText(*tool), u"New Tool");
}

TEST_F(ToolBuildingTest, SelectionsThatDefineNothingAreRefusedWith200) {
    struct Case {
        const char* name;
        bool withCircle;
    };
    // In the first case nothing selected is constructed from the rest. In the second the circle
    // also depends on b, which is not selected, so a alone does not determine it.
    for (const Case c : {Case{"two points alone", false}, Case{"a circle on an unselected point", true}}) {
        SCOPED_TRACE(c.name);
        deselectAll();
        // The alerts are recorded across rounds, and the check below expects exactly one from this
        // round.
        alerts->alerts.clear();
        GObj* a = freePointInSketch(0, 0);
        GObj* b = freePointInSketch(50, 0);
        selectGObj(a);
        // b is created in both rounds but selected just in the first; in the second the circle
        // built on it is selected instead.
        selectGObj(c.withCircle ? constructInSketch(constraint::CircleFromTwoPoints, {a, b}) : b);
        Sketch* tool = nullptr;
        EXPECT_EQ(build(&tool), kResultNothingToBuild);
        EXPECT_EQ(tool, nullptr);
        ASSERT_EQ(alerts->alerts.size(), 1u);
        EXPECT_EQ(alerts->alerts[0].title, u"Custom Tool");
        EXPECT_EQ(alerts->alerts[0].message,
                  u"Your selection does not define a tool. Select the tool’s initial objects and "
                  u"objects constructed by them.");
    }
}

TEST_F(ToolBuildingTest, AnAbscissaPullsItsCoordinateSystemInAsAnAssumedGivenListedFirst) {
    // The system is a parent of the abscissa but is left out of the selection, so the build has to
    // find it by itself.
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
    ASSERT_NE(system, nullptr);
    GObj* p = freePointInSketch(30, 40);
    GObj* abscissa = constructInSketch(constraint::MeasurementAbscissa, {p, system});
    // Leaves p and the abscissa as the whole selection, whatever was selected while they were
    // being made.
    deselectAll();
    selectGObj(p);
    selectGObj(abscissa);
    Sketch* tool = nullptr;
    ASSERT_EQ(build(&tool), 0);
    const std::span<const ToolGivenGenus> givens = toolGivenList(*tool);
    // The checks below index both givens, so a wrong count has to stop the test here.
    ASSERT_EQ(givens.size(), 2u);
    EXPECT_EQ(givens[0].given->kind, kind::CoordSys);
    EXPECT_TRUE(isAssumedGiven(givens[0].given));
    EXPECT_FALSE(isAssumedGiven(givens[1].given));
    EXPECT_EQ(givens[1].given->kind, kind::Point);
}

TEST_F(ToolBuildingTest, ObjectsThatDoNotExistAreAskedAboutOnce) {
    // Two crossings of a segment with segments it never meets.
    GObj* a = freePointInSketch(0, 0);
    // The segment ab lies on y = 0 from x = 0 to 10, while the other two stand at x = 100 and x =
    // 200 with y from 50 to 60, so neither crossing exists.
    GObj* b = freePointInSketch(10, 0);
    GObj* c = freePointInSketch(100, 50);
    GObj* d = freePointInSketch(100, 60);
    GObj* e = freePointInSketch(200, 50);
    GObj* f = freePointInSketch(200, 60);
    GObj* ab = constructInSketch(constraint::Segment, {a, b});
    GObj* cd = constructInSketch(constraint::Segment, {c, d});
    GObj* ef = constructInSketch(constraint::Segment, {e, f});
    GObj* first = constructInSketch(constraint::Intersection, {ab, cd});
    GObj* second = constructInSketch(constraint::Intersection, {ab, ef});
    // The question depends on the crossings being undefined, so this is settled before anything is
    // built.
    ASSERT_EQ(first->defined, 0);
    ASSERT_EQ(second->defined, 0);
    struct Case {
        int answer;
        int code;
    };
    // The No round builds nothing and leaves the sketch objects as they are, so the Yes round can
    // start from the same points.
    for (const Case answer : {Case{kAlertButtonNo, kResultNothingToBuild}, Case{kAlertButtonYes, 0}}) {
        deselectAll();
        for (GObj* point : {a, b, c, d, e, f}) {
            // Just the points are selected. The segments and crossings come into play because the
            // points define them.
            selectGObj(point);
        }
        alerts->questions.clear();
        alerts->questionAnswer = answer.answer;
        Sketch* tool = nullptr;
        EXPECT_EQ(build(&tool), answer.code);
        // One question covers both missing crossings.
        ASSERT_EQ(alerts->questions.size(), 1u);
        EXPECT_EQ(alerts->questions[0].message,
                  u"Your selection defines one or more objects that do not presently exist. Do you "
                  u"want to include these objects’ definition in your custom tool?");
        if (answer.code == 0) {
            EXPECT_EQ(tool->toolGivenCount, 6);
            // Six points, three segments and two crossings make 11 objects.
            EXPECT_EQ(tool->toolObjectCount, 11);
        }
    }
}

TEST_F(ToolBuildingTest, CancellingTheNameKeepsThePreviousToolAndFreesTheNewOne) {
    Sketch* previous = handMadeTool({genus::Point});
    // There must be a current tool beforehand, or the test could not tell whether cancelling puts
    // it back.
    setCurrentTool(nullptr, previous);
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    selectGObj(a);
    selectGObj(b);
    selectGObj(constructInSketch(constraint::Segment, {a, b}));
    // Static so that the lambda below can set it without a capture.
    static Sketch* asked = nullptr;
    // The namer receives the suggested name by reference and may change it; returning false
    // cancels the build.
    setNewToolNamer([](Sketch* tool, std::u16string& name) {
        asked = tool;
        EXPECT_EQ(name, u"New Tool");
        return false;
    });
    Sketch* tool = nullptr;
    EXPECT_EQ(build(&tool), kResultCancelled);
    EXPECT_EQ(tool, nullptr);
    // Shows that the namer was reached with a real tool. The pointer is compared and not followed,
    // since the cancelled tool is no longer there to read.
    EXPECT_NE(asked, nullptr);
    EXPECT_EQ(currentScriptTool(), previous);
    // A confirmed name is the tool's.
    setNewToolNamer([](Sketch*, std::u16string& name) {
        name = u"Bisect";
        return true;
    });
    ASSERT_EQ(build(&tool), 0);
    EXPECT_EQ(toolNameText(*tool), u"Bisect");
    // The title of the Script View is set from the confirmed name, so the name has to be stored
    // before the tool becomes current.
    EXPECT_EQ(scriptToolState().title, u"Bisect Script");
    // The namer outlives the test, and a later build would otherwise be named "Bisect" instead of
    // "New Tool".
    setNewToolNamer(nullptr);
}

TEST_F(ToolBuildingTest, NarrowingAGenus) {
    GObj* midpointLike = freePointInSketch(0, 0);
    // The object is a free point whose genus is overwritten, so its own genus is Midpoint while
    // its base genus is still Point. That is why the rows that fall back to the base genus expect
    // Point.
    midpointLike->genus = genus::Midpoint;
    struct Case {
        GenusId current;
        GenusId required;
        bool parentRule;
        GenusId expected;
    };
    // Circle and CircleOrCircleInt are tried both ways round, and the narrower Circle wins in
    // each. Curved is neither of these, but of the two members of the pair just the circle is
    // curved, so it is chosen.
    const Case cases[] = {
        {genus::Object, genus::Point, true, genus::Point},
        {genus::Point, genus::Midpoint, false, genus::Midpoint},  // a result: the larger id
        {genus::Midpoint, genus::Point, true, genus::Midpoint},   // a kind of the rule stays
        {genus::Point, genus::Segment, true, genus::Point},       // unrelated: the base genus
        {genus::Segment, genus::Ray, false, genus::Segment},
        {genus::Object, genus::CircleOrCircleInt, true, genus::CircleOrCircleInt},
        {genus::Circle, genus::CircleOrCircleInt, true, genus::Circle},
        {genus::CircleOrCircleInt, genus::Circle, true, genus::Circle},
        {genus::Curved, genus::CircleOrCircleInt, true, genus::Circle},  // the one member that fits
        {genus::Point, genus::CircleOrCircleInt, true, genus::Point},    // none: the base genus
    };
    for (const Case& c : cases) {
        // These rows have no names, so the two genus ids identify a failing one.
        SCOPED_TRACE(::testing::Message() << c.current << " by " << c.required);
        EXPECT_EQ(narrowGenus(c.current, c.required, c.parentRule, midpointLike), c.expected);
    }
}

TEST_F(ToolBuildingTest, ParentRulesAndResultGeneraOfConstructions) {
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(10, 0);
    GObj* r = freePointInSketch(20, 0);
    GObj* s = constructInSketch(constraint::Segment, {p, q});
    using Codes = std::vector<std::int32_t>;
    // Short names keep the code lists below readable, as genera and control codes are mixed in
    // them.
    const GenusId pt = genus::Point;
    const GenusId seg = genus::Segment;
    struct Case {
        const char* name;
        Codes codes;
        std::vector<GObj*> parents;
        std::vector<GenusId> expected;
    };
    // A repeat code applies the genus after it to each parent, so three parents give three points.
    // The variant list gives two segments for two parents, and its last three entries for three
    // parents. The either code takes its first genus if the parent fits it and otherwise the
    // second without a further test: the point p is no distance, yet it gets DistanceMeasure.
    const Case cases[] = {
        {"plain", {pt, seg}, {p, s}, {pt, seg}},
        {"96 repeats", {kRepeatCode, pt}, {p, q, r}, {pt, pt, pt}},
        {"97 the parent's base", {kAnyGenusCode, kAnyGenusCode}, {s, p}, {seg, pt}},
        {"98 with its count", {kVariantCode, 2, 2, seg, seg, pt, pt, pt}, {s, s}, {seg, seg}},
        {"98 otherwise", {kVariantCode, 2, 2, seg, seg, pt, pt, pt}, {p, q, r}, {pt, pt, pt}},
        {"100 the first", {kEitherCode, seg, genus::DistanceMeasure}, {s}, {seg}},
        {"100 the second", {kEitherCode, seg, genus::DistanceMeasure}, {p}, {genus::DistanceMeasure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parentRequirementsFromCodes(c.codes, c.parents), c.expected);
    }
    struct ResultCase {
        const char* name;
        ConstraintId type;
        GenusId own;
        KindId firstParent;
        GenusId expected;
        bool image;
    };
    // The result genus can be the object's own, a general one for images, or the one in the
    // constraint's record. For Rotate the point's own genus gives way to TransformableOrPicture
    // and the image flag is raised, which leaves the pre-image to decide the final genus.
    const ResultCase results[] = {
        {"92 its own", constraint::PictureHungOnOnePoint, genus::ImportedPicture, kind::Point,
         genus::ImportedPicture, false},
        {"93 an image", constraint::Rotate, genus::Point, kind::Point, genus::TransformableOrPicture,
         true},
        {"94 of a point", constraint::GeomLocus, genus::PointLocus, kind::Point, genus::PointLocus,
         false},
        {"94 of a path", constraint::GeomLocus, genus::Envelope, kind::Straight, genus::Envelope,
         false},
        {"a named genus", constraint::Midpoint, genus::Midpoint, kind::Straight,
         constraintRecord(constraint::Midpoint)->genus, false},
    };
    for (const ResultCase& c : results) {
        SCOPED_TRACE(c.name);
        // Starts as false in each round, so that the true from the Rotate row cannot carry over to
        // the rows after it.
        bool image = false;
        EXPECT_EQ(stepResultGenus(c.type, c.own, c.firstParent, &image), c.expected);
        EXPECT_EQ(image, c.image);
    }
}

// Constructions whose parents no stored template names still read given
// kinds of parents; a tool made of one asks its givens for those, so that
// its points can be placed by clicks in empty space and a selection of other
// objects does not fit it.
TEST_F(ToolBuildingTest, GivensOfAMeasurementTakeTheGeneraItsValueReads) {
    // One system is made before the cases, and the abscissa case captures its pointer.
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
    ASSERT_NE(system, nullptr);
    struct Case {
        const char* name;
        // The objects are made when the loop calls this, not when the table is written, so each
        // case adds its own just before they are selected.
        std::function<std::vector<GObj*>()> build;
        std::vector<GenusId> expected;
    };
    const Case cases[] = {
        {"distance between two points",
         [this] {
             GObj* a = freePointInSketch(0, 0);
             GObj* b = freePointInSketch(60, 0);
             return std::vector<GObj*>{a, b,
                                       constructInSketch(constraint::MeasurementDistance, {a, b})};
         },
         {genus::Point, genus::Point}},
        {"the other distance between two points",
         [this] {
             GObj* a = freePointInSketch(0, 10);
             GObj* b = freePointInSketch(60, 10);
             return std::vector<GObj*>{
                 a, b, constructInSketch(constraint::MeasurementDistanceAlt, {a, b})};
         },
         {genus::Point, genus::Point}},
        {"distance from a point to a segment",
         [this] {
             GObj* a = freePointInSketch(0, 20);
             GObj* b = freePointInSketch(60, 20);
             GObj* s = constructInSketch(constraint::Segment, {a, b});
             GObj* p = freePointInSketch(30, 80);
             // The ends of the segment are not selected, so the segment is itself a given. Its
             // genus is Straight, not Segment, because the distance reads any straight object.
             return std::vector<GObj*>{
                 p, s, constructInSketch(constraint::MeasurementDistanceAlt, {p, s})};
         },
         {genus::Point, genus::Straight}},
        {"abscissa of a point",
         [this, system] {
             GObj* p = freePointInSketch(30, 40);
             // The system is not selected, yet it is expected first in the list, because it joins
             // as an assumed given and those come before the others.
             return std::vector<GObj*>{
                 p, constructInSketch(constraint::MeasurementAbscissa, {p, system})};
         },
         {genus::CoordSys, genus::Point}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the objects of the previous case, which would otherwise become part of this tool
        // as well.
        deselectAll();
        // The list returned by the case lives until the loop ends, so it can be walked directly.
        for (GObj* obj : c.build()) {
            selectGObj(obj);
        }
        Sketch* tool = nullptr;
        // This is the fixture's build, which makes the tool; c.build above makes the sketch
        // objects.
        ASSERT_EQ(build(&tool), 0);
        EXPECT_EQ(givenGenera(*tool), c.expected);
    }
}

TEST_F(ToolBuildingTest, AnImageKeepsThePreImagesGenus) {
    GObj* from = freePointInSketch(0, 0);
    GObj* to = freePointInSketch(0, 40);
    GObj* a = freePointInSketch(50, 0);
    GObj* b = freePointInSketch(80, 20);
    // Its ends a and b are left unselected, so the segment becomes a given and is not rebuilt as a
    // step.
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    GObj* moved = constructInSketch(constraint::TranslateVector, {segment, from, to});
    // The test needs an image that is an object of its own, or the selection would hold no result.
    ASSERT_NE(moved, segment);
    for (GObj* obj : {segment, from, to, moved}) {
        selectGObj(obj);
    }
    Sketch* tool = nullptr;
    ASSERT_EQ(build(&tool), 0);
    // Listed in the order they were selected.
    EXPECT_EQ(givenGenera(*tool), (std::vector<GenusId>{genus::Segment, genus::Point, genus::Point}));
}

// An image of a point is a point in the tool too, when the point must be one
// (here a vertex of a triangle the tool draws), and so is an image of that
// image: the Script View names them as points, not as any object a
// transformation takes.
TEST_F(ToolBuildingTest, AnImageOfAPointThatMustBeOneIsAPoint) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(80, 0);
    GObj* c = freePointInSketch(40, 60);
    // The triangle is what forces b to be a point: its parents must be points, while a translation
    // alone would leave b more general.
    GObj* triangle = constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    GObj* from = freePointInSketch(200, 0);
    GObj* to = freePointInSketch(200, 40);
    GObj* moved = constructInSketch(constraint::TranslateVector, {b, from, to});
    // An image of an image, so the genus has to pass through two steps. moved is not selected
    // below and enters the tool as an intermediate step.
    GObj* again = constructInSketch(constraint::TranslateVector, {moved, from, to});
    for (GObj* obj : {a, b, c, from, to, triangle, again}) {
        selectGObj(obj);
    }
    Sketch* tool = nullptr;
    ASSERT_EQ(build(&tool), 0);
    std::vector<GenusId> images;
    // Walks the steps after the givens and keeps the genus of the translated ones, in the order in
    // which the tool builds them.
    for (GObj* obj :
         toolObjectArray(*tool).subspan(static_cast<std::size_t>(tool->toolGivenCount))) {
        if (obj->constraint == constraint::TranslateVector) {
            images.push_back(obj->genus);
        }
    }
    // b is narrowed to Point by the triangle, moved takes its genus from b, and again takes it
    // from moved. Two entries also show that the unselected image was included.
    EXPECT_EQ(images, (std::vector<GenusId>{genus::Point, genus::Point}));
}

}  // namespace
}  // namespace trellion::testing
