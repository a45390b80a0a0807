// The construction tools driven by click scripts through the pointer entry
// points: what each script makes and selects, the undo step it records,
// the status prompts on the way, and the hover's thresholds and snapping.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "../interact_fixture.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "core/alerts/status_prompt.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "interact/construction/tool_construction.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/display_units.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/axes/coord_sys_kind.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/objects/hidden_state.h"
#include "support/fake_metrics_port.h"
#include "support/saved_page.h"

namespace trellion::testing {
namespace {

namespace tools {
// The ids go to setCurrentToolId and are compared with currentToolId after a script, so they have
// to agree with the program's own tool numbering.
constexpr int Point = 4;
constexpr int Compass = 5;
constexpr int Segment = 6;
constexpr int Ray = 7;
constexpr int Line = 8;
constexpr int PolygonEdges = 9;
constexpr int PolygonAndEdges = 10;
constexpr int Polygon = 11;
}  // namespace tools

enum class Gesture { Click, DoubleClick, Drag };
// A drag runs from (x, y) to (toX, toY); for the other two gestures run() doesn't read the end
// point, so their rows leave it at zero.
struct Step {
    Gesture gesture;
    int x;
    int y;
    int toX = 0;
    int toY = 0;
};

// One row of the kScripts table. The rows are filled by position, so a new field has to go after
// the existing ones, with a default, or every row must change.
struct Script {
    const char* name;
    int tool;
    std::vector<Step> steps;
    // Construction types of the new objects in construction order.
    std::vector<ConstraintId> made;
    // Construction types of the selection, and the Undo item's text.
    std::vector<ConstraintId> selected;
    const char* undoText;
    // Makes the test start with a hidden line through p and q. It is the last field and defaults
    // to false, so just the row that needs it names it.
    bool hiddenLine = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

// Sets up a fixed scene that the pixel coordinates in the scripts depend on. The free points p and
// q are at (300, 100) and (400, 100); one segment runs from (0, 300) to (200, 300), the other from
// (100, 200) to (100, 400), so they cross at (100, 300). The clicks around (500, 500) fall on
// empty space. Moving an object here changes what those clicks hit.
class ToolConstructionTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        p = freePointInSketch(300, 100);
        q = freePointInSketch(400, 100);
        GObj* a = freePointInSketch(0, 300);
        GObj* b = freePointInSketch(200, 300);
        GObj* c = freePointInSketch(100, 200);
        GObj* d = freePointInSketch(100, 400);
        across = constructInSketch(constraint::Segment, {a, b});
        down = constructInSketch(constraint::Segment, {c, d});
        // Taken last, so that everything built above counts as old when newConstraints() looks for
        // what a tool made.
        scene = objects();
    }
    void TearDown() override {
        // Ends a construction that a test left under way before the base class tears down its own
        // part.
        endToolSession(true, true, false);
        InteractTest::TearDown();
    }

    static void useTool(int id) {
        setCurrentToolId(id);
        // Forgets the last pointer position, so that a tool's first click or hover isn't judged by
        // its distance from one made before the tool was chosen.
        pointerState().lastPoint = kNoPointerPoint;
    }
    static void run(const Step& step) {
        switch (step.gesture) {
            case Gesture::Click:
                click(step.x, step.y);
                break;
            case Gesture::DoubleClick:
                doubleClick(step.x, step.y);
                break;
            // The release happens at the end point, which lets the segment tool take its second
            // point from the same gesture.
            case Gesture::Drag:
                press(step.x, step.y);
                move(step.toX, step.toY);
                release(step.toX, step.toY);
                break;
        }
    }
    // Lists the objects in the sketch's own order, previews included. Comparing two such lists
    // compares the pointers, not just the kinds of object.
    std::vector<GObj*> objects() const {
        std::vector<GObj*> all;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            all.push_back(obj);
        }
        return all;
    }
    // Construction types of the new objects that are more than previews.
    std::vector<ConstraintId> newConstraints() const {
        std::vector<ConstraintId> types;
        const std::vector<GObj*> all = objects();
        // Skips as many objects as the scene had, which works because new objects follow the old
        // ones in the list. A test that adds objects of its own must take the scene again before
        // it calls this.
        for (std::size_t i = scene.size(); i < all.size(); ++i) {
            if (all[i]->preview == 0) {
                types.push_back(all[i]->constraint);
            }
        }
        return types;
    }
    std::vector<ConstraintId> selectedConstraints() const {
        std::vector<ConstraintId> types;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
            // Inserting at the front reverses the selection chain: a chain that runs X, Y gives
            // {Y, X}.
            types.insert(types.begin(), obj->constraint);
        }
        return types;
    }
    static std::u16string prompt() {
        const char16_t* text = nullptr;
        getStatusPrompt(&text);
        // Without a prompt the text is empty, so an expectation fails with a readable difference
        // and no string is built from a null pointer.
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    std::string savedObjects() const { return savedObjectRecords(sketch); }

    GObj* p = nullptr;
    GObj* q = nullptr;
    GObj* across = nullptr;
    GObj* down = nullptr;
    std::vector<GObj*> scene;
};

class ToolScriptTest : public ToolConstructionTest, public ::testing::WithParamInterface<Script> {};

// Undo, redo and undo again must switch between the same two saved states, and one more undo must
// find nothing to take back.
TEST_P(ToolScriptTest, MakesSelectsAndRecordsOneStep) {
    const Script& script = GetParam();
    GObj* hiddenLine = nullptr;
    if (script.hiddenLine) {
        hiddenLine = constructInSketch(constraint::Line, {p, q});
        setGObjHidden(hiddenLine, kHiddenByUser, false);
        // The hidden line now belongs to the old scene. Otherwise it would be reported as made by
        // the script, whose row expects nothing new.
        scene = objects();
    }
    // Taken after the line is hidden, so undoing the script must bring back the hidden state too.
    const std::string before = savedObjects();
    useTool(script.tool);
    for (const Step& step : script.steps) {
        run(step);
    }
    EXPECT_EQ(newConstraints(), script.made);
    EXPECT_EQ(selectedConstraints(), script.selected);
    EXPECT_EQ(currentToolId(), script.tool);
    if (hiddenLine != nullptr) {
        EXPECT_EQ(hiddenLine->hidden, kShown);
    }
    const std::u16string undo = formatUndoMenuText(sketch, kUndoNamedText, 0);
    // Narrowing each UTF-16 unit to a char is enough because the expected menu texts in the table
    // are plain ASCII.
    EXPECT_EQ(std::string(undo.begin(), undo.end()), script.undoText);

    const std::string after = savedObjects();
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedObjects(), before);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(savedObjects(), after);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedObjects(), before);
    // Had the script recorded two steps, this undo would succeed where the table demands a single
    // one.
    EXPECT_EQ(replayUndoRecord(1), kErrNotSupported);
}

using namespace constraint;
// The coordinates choose the case: (50, 300) is on the horizontal segment alone and gives a point
// on a path, while (100, 300) is on both segments and gives their intersection. A double click
// places the last vertex and ends the polygon, so two clicks and a double click make three points.
// Two vertices give one segment, not a second one back over the first. The tool ids stay qualified
// because names such as Segment also exist in the constraint namespace.
const Script kScripts[] = {
    {"PointOnEmptySpace",
     tools::Point,
     {{Gesture::Click, 500, 500}},
     {Free},
     {Free},
     "&Undo Construct Point"},
    {"PointOnAPath",
     tools::Point,
     {{Gesture::Click, 50, 300}},
     {PointOnPath},
     {PointOnPath},
     "&Undo Construct Point"},
    {"PointAtACrossing",
     tools::Point,
     {{Gesture::Click, 100, 300}},
     {Intersection},
     {Intersection},
     "&Undo Construct Point"},
    {"SegmentByTwoClicks",
     tools::Segment,
     {{Gesture::Click, 500, 500}, {Gesture::Click, 600, 500}},
     {Free, Free, Segment},
     {Segment},
     "&Undo Construct Segment"},
    {"SegmentByADrag",
     tools::Segment,
     {{Gesture::Drag, 500, 500, 600, 520}},
     {Free, Free, Segment},
     {Segment},
     "&Undo Construct Segment"},
    {"Compass",
     tools::Compass,
     {{Gesture::Click, 500, 500}, {Gesture::Click, 560, 500}},
     {Free, Free, CircleFromTwoPoints},
     {CircleFromTwoPoints},
     "&Undo Construct Circle"},
    {"RayOnExistingPoints",
     tools::Ray,
     {{Gesture::Click, 300, 100}, {Gesture::Click, 400, 100}},
     {Ray},
     {Ray},
     "&Undo Construct Ray"},
    {"LineShowsAHiddenOne",
     tools::Line,
     {{Gesture::Click, 300, 100}, {Gesture::Click, 400, 100}},
     {},
     {Line},
     "&Undo Show Line",
     true},
    {"PolygonEdgesOfTwoVertices",
     tools::PolygonEdges,
     {{Gesture::Click, 500, 500}, {Gesture::DoubleClick, 600, 500}},
     {Free, Free, Segment},
     {Segment},
     "&Undo Construct Segments"},
    {"PolygonEdges",
     tools::PolygonEdges,
     {{Gesture::Click, 500, 500}, {Gesture::Click, 600, 500}, {Gesture::DoubleClick, 550, 400}},
     {Free, Free, Free, Segment, Segment, Segment},
     {Segment, Segment, Segment},
     "&Undo Construct Segments"},
    {"PolygonAndEdges",
     tools::PolygonAndEdges,
     {{Gesture::Click, 500, 500}, {Gesture::Click, 600, 500}, {Gesture::DoubleClick, 550, 400}},
     {Free, Free, Free, Segment, Segment, Segment, PolygonFromPoints},
     {PolygonFromPoints},
     "&Undo Construct Triangle"},
    {"PolygonClosedOnItsFirstVertex",
     tools::Polygon,
     {{Gesture::Click, 500, 500},
      {Gesture::Click, 600, 500},
      {Gesture::Click, 550, 400},
      {Gesture::Click, 500, 500}},
     {Free, Free, Free, PolygonFromPoints},
     {PolygonFromPoints},
     "&Undo Construct Triangle"},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so the name of each row must keep to that.
INSTANTIATE_TEST_SUITE_P(Scripts, ToolScriptTest, ::testing::ValuesIn(kScripts),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ToolConstructionTest, ClickWithoutAMoveMakesNoZeroLengthSegment) {
    useTool(tools::Segment);
    click(500, 500);
    click(500, 500);
    click(503, 505);  // within 6 units of the last click: still nothing under the pointer
    // The first point is the one lasting object; whatever else the tool shows at this stage is a
    // preview and isn't counted.
    EXPECT_EQ(newConstraints(), (std::vector<ConstraintId>{Free}));
    EXPECT_TRUE(constructionInProgress());
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
}

// The same drag completes a segment with the segment tool. Here the press gives the first vertex
// and the release at (600, 520) adds none.
TEST_F(ToolConstructionTest, PolygonToolsTakeNoVertexFromARelease) {
    useTool(tools::Polygon);
    run({Gesture::Drag, 500, 500, 600, 520});
    EXPECT_EQ(newConstraints(), (std::vector<ConstraintId>{Free}));
    EXPECT_EQ(interactState().construction.given.vertexCount, 1);
}

TEST_F(ToolConstructionTest, FirstClickClearsTheSelectionUnlessShiftIsHeld) {
    for (const int flags : {0, kShift}) {
        SCOPED_TRACE(flags);
        // The point made in the first pass is still selected and would otherwise carry over into
        // the second.
        deselectAll();
        selectGObj(p);
        useTool(tools::Point);
        // Adding the flags to x shifts the second pass's click away from the point that the first
        // pass made.
        click(500 + flags, 500, flags);
        EXPECT_EQ(selected(p), flags == kShift);
        EXPECT_TRUE(selected(sketch->lastObject));
    }
}

TEST_F(ToolConstructionTest, AltHoversAtTheLastClickWithTheScrollHintShape) {
    useTool(tools::Segment);
    click(500, 500);
    move(300, 100, kAlt);  // over a point, but the hover stays at the last click
    EXPECT_EQ(pointerShape(), kToolAltShape);
    EXPECT_EQ(interactState().construction.targetKind, kTargetNothing);
    // The same position without Alt finds p, which shows that Alt, and not the place, held the
    // hover back.
    move(300, 100);
    EXPECT_EQ(pointerShape(), kToolShape);
    EXPECT_EQ(interactState().construction.targetKind, kTargetExisting);
}

// The double click both places the first vertex and ends the polygon, so that vertex has to go
// again without an undo step, while the tool stays chosen.
TEST_F(ToolConstructionTest, PolygonDoubleClickAfterOneVertexAbandons) {
    useTool(tools::Polygon);
    doubleClick(500, 500);
    EXPECT_TRUE(newConstraints().empty());
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(currentToolId(), tools::Polygon);
    EXPECT_EQ(mode(), kTrackIdle);
}

TEST_F(ToolConstructionTest, CoincidingVerticesAreRefusedAndTakenBack) {
    useTool(tools::Polygon);
    click(300, 100);
    // Leaves the neighbourhood of the last click, so that the next click on p counts as a new one
    // and isn't ignored for lack of movement.
    move(340, 140);
    click(300, 100);  // one vertex so far: the point is placed again
    click(400, 100);
    click(300, 100);  // closes on vertices that are not distinct
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, u"Step-By-Step Warning");
    EXPECT_EQ(alerts->alerts[0].message,
              u"This step cannot be constructed, because the objects on which it depends are not "
              u"distinct. (Applying the tool to selections that do not depend on each other will "
              u"produce distinct objects.)");
    EXPECT_TRUE(newConstraints().empty());
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(currentToolId(), tools::Polygon);
}

// A children list holds at most kListMaxCount objects: a segment to a point
// whose list is full is refused for that (the memory alert, as the menu
// commands give), not as a step on parents that are not distinct.
TEST_F(ToolConstructionTest, ASegmentToAPointWithAFullChildrenListIsRefusedForThat) {
    int count = 0;
    listCount(q->children, &count);
    // The count is read back from the list after each spoke, since it is the segment that adds a
    // child to q; the loop ends when the list is exactly full.
    while (count < kListMaxCount) {
        GObj* far = buildInSketch(constraint::Free, {});
        ASSERT_NE(far, nullptr) << count;
        setPointLocation(nullptr, far, true, 700, 500);
        GObj* spoke = buildInSketch(constraint::Segment, {q, far});
        ASSERT_NE(spoke, nullptr) << count;
        // Hidden, so that the later click at (400, 100) meets q and not a bundle of segments
        // ending there.
        setGObjHidden(spoke, kHiddenByUser, false);
        listCount(q->children, &count);
    }
    // Counts previews as well, so a leftover preview would also show up in the comparison below.
    const std::size_t before = objects().size();
    useTool(tools::Segment);
    click(300, 100);
    click(400, 100);
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, u"Memory");
    EXPECT_EQ(objects().size(), before);
    listCount(q->children, &count);
    // The refused segment must neither push the list past its limit nor cost q one of its earlier
    // children.
    EXPECT_EQ(count, kListMaxCount);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(currentToolId(), tools::Segment);
}

TEST_F(ToolConstructionTest, StoppingTheSketchTakesBackAConstructionUnderWay) {
    useTool(tools::Polygon);
    click(500, 500);
    click(600, 500);
    ASSERT_TRUE(constructionInProgress());
    stopPointerActivity(sketch);
    EXPECT_FALSE(constructionInProgress());
    // Compares the whole object list by pointer, which is stricter than newConstraints(): previews
    // must be gone too and the old objects untouched.
    EXPECT_EQ(objects(), scene);
    EXPECT_EQ(mode(), kTrackIdle);
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
    EXPECT_EQ(currentToolId(), tools::Polygon);
}

TEST_F(ToolConstructionTest, PromptsSayWhatTheNextClickDoes) {
    struct Hover {
        int tool;
        int x;
        int y;
        const char16_t* text;
    };
    const Hover hovers[] = {
        {tools::Segment, 500, 500, u"Construct Segment…"},
        {tools::Segment, 300, 100, u"…from Point…"},
        {tools::Segment, 50, 300, u"…from Point on Segment…"},
        {tools::Segment, 100, 300, u"…from Intersection…"},
        {tools::Point, 500, 500, u"Construct Point…"},
        {tools::Point, 300, 100, u"…at Point…"},
        {tools::Point, 100, 300, u"…of Intersection."},
        {tools::Point, 50, 300, u"…on Segment."},
        {tools::Compass, 500, 500, u"Construct Circle…"},
    };
    for (const Hover& hover : hovers) {
        SCOPED_TRACE(hover.x);
        // Each row starts from a fresh session, so that the state of the previous hover can't
        // colour the prompt.
        endToolSession(true, true, false);
        useTool(hover.tool);
        move(hover.x, hover.y);
        EXPECT_EQ(prompt(), hover.text);
    }
    // After a segment's first point the prompt speaks of its end.
    endToolSession(true, true, false);
    useTool(tools::Segment);
    click(500, 500);
    // The tool field is 0 and isn't read by the loop below: the segment tool stays in use, and
    // every hover moves the open end of the same segment.
    const Hover ends[] = {{0, 300, 100, u"…to Point."},
                          {0, 100, 300, u"…to Intersection."},
                          {0, 50, 300, u"…to Point on Segment."}};
    for (const Hover& hover : ends) {
        move(hover.x, hover.y);
        EXPECT_EQ(prompt(), hover.text);
    }
}

TEST_F(ToolConstructionTest, HoverIgnoresSixUnitsFromAClickButNotSeven) {
    useTool(tools::Segment);
    click(500, 500);
    // A reference to the live state, so the checks after each move see the current target; the
    // start location below is a copy on purpose.
    const ConstructionInProgress& state = interactState().construction;
    ASSERT_NE(state.preview, nullptr);
    const DPoint start = pointData(state.preview).location;
    // Six units off on both axes, about 8.5 in a straight line, and still ignored: the limit
    // applies to each axis by itself.
    move(506, 494);
    EXPECT_EQ(pointData(state.preview).location, start);
    EXPECT_EQ(state.targetKind, kTargetNothing);
    // Seven units on one axis are enough, even with no change on the other.
    move(507, 500);
    EXPECT_EQ(pointData(state.preview).location, (DPoint{507, 500}));
    EXPECT_EQ(state.targetKind, kTargetFreePoint);
}

TEST_F(ToolConstructionTest, ShiftKeepsTheSecondPointOnAFifteenDegreeDirection) {
    useTool(tools::Segment);
    click(500, 500);
    // The offset (100, 30) points at about 16.7 degrees, and the nearest multiple of 15 is 15. The
    // length, about 104.4, is kept, so the point belongs near (600.8, 527.0). The tolerances below
    // leave room for rounding to whole pixels.
    click(600, 530, kShift);
    const std::vector<ConstraintId> made = newConstraints();
    ASSERT_EQ(made.size(), 3u);
    // The segment is added after its end points, so the object before the last one is the second
    // point. The size check above guards this step back.
    GObj* end = sketch->lastObject->previous;
    const DPoint at = pointData(end).location;
    const double degrees = std::atan2(at.y - 500, at.x - 500) * 180 / M_PI;
    EXPECT_NEAR(degrees, 15, 0.5);
    EXPECT_NEAR(std::hypot(at.x - 500, at.y - 500), std::hypot(100, 30), 1);
}

TEST_F(ToolConstructionTest, GridTakesThePointWithinFourteenUnitsNotFifteen) {
    FakeMetricsPort port;
    port.install();
    sketch->window = Rect16{0, 0, 800, 600};
    DisplayUnits units;
    units.lengthUnit = 1;
    setDisplayUnits(units);
    GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
    ASSERT_NE(system, nullptr);
    setMark(kMarkCoordSys, system, false);
    sketch->snapToGrid = 1;
    const DPoint origin = coordSysData(system).origin;
    const double unit = coordSysData(system).xUnit;
    // The point goes to the node itself, which lies between pixels; the
    // reach is counted from the pixel nearest it.
    const DPoint exact{origin.x + 3 * unit, origin.y - 2 * unit};
    // If the node fell on a whole pixel, the test couldn't tell a point placed on the node from
    // one placed on the nearest pixel.
    ASSERT_NE(exact.x, std::round(exact.x));
    const DPoint node{std::round(exact.x), std::round(exact.y)};
    scene = objects();
    struct Case {
        int dx;
        int dy;
        bool snapped;
    };
    // The reach is counted per axis: 14 units off on both axes, nearly 20 in a straight line,
    // still snaps, while 15 on a single axis doesn't.
    const Case cases[] = {{14, -14, true}, {-14, 14, true}, {15, 0, false}, {0, -15, false}};
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 1386, -1386, 1500 and -15.
        SCOPED_TRACE(c.dx * 100 + c.dy);
        useTool(tools::Point);
        const int x = static_cast<int>(node.x) + c.dx;
        const int y = static_cast<int>(node.y) + c.dy;
        click(x, y);
        ASSERT_EQ(sketch->lastObject->constraint, constraint::Free);
        // A point out of reach of the node stays at the very pixel that was clicked.
        const DPoint expected =
            c.snapped ? exact : DPoint{static_cast<double>(x), static_cast<double>(y)};
        EXPECT_NEAR(pointData(sketch->lastObject).location.x, expected.x, 1e-9);
        EXPECT_NEAR(pointData(sketch->lastObject).location.y, expected.y, 1e-9);
        // Takes the pointer well away from the point just made before the next case clicks near
        // the same node.
        move(x + 40, y + 40);
    }
}

}  // namespace
}  // namespace trellion::testing
