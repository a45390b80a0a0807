// A custom tool applied by clicking its givens through the pointer entry
// points: the steps appear as their givens arrive, the results are selected
// and the whole application is one undo step; assumed givens found by label
// are not asked for, and those made by a click take the given's label.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "commands/undo/undo_record.h"
#include "core/alerts/status_prompt.h"
#include "core/tasks/time_base.h"
#include "custom_tool_fixture.h"
#include "interact/construction/tool_construction.h"
#include "interact/copy/tool_paste.h"
#include "interact/toolbox/current_tool.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/script_tool_state.h"
#include "interact/tools/tool_playback.h"
#include "mathtext/labels/object_labels.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/creation/undo_records.h"
#include "model/kinds/kind_data.h"
#include "model/objects/object_label.h"
#include "model/sketch/sketch.h"
#include "support/saved_page.h"

namespace trellion::testing {
namespace {

class CustomToolClicksTest : public CustomToolTest {
  protected:
    void TearDown() override {
        endToolSession(true, true, false);
        CustomToolTest::TearDown();
    }
    // The objects of the sketch that are more than previews.
    std::vector<GObj*> built() const {
        std::vector<GObj*> all;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->preview == 0) {
                all.push_back(obj);
            }
        }
        return all;
    }
    std::vector<ConstraintId> constraintsOf(const std::vector<GObj*>& objects) const {
        std::vector<ConstraintId> types;
        for (GObj* obj : objects) {
            types.push_back(obj->constraint);
        }
        return types;
    }
    static std::u16string prompt() {
        const char16_t* text = nullptr;
        getStatusPrompt(&text);
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    void use(Sketch* tool) {
        setCurrentSketch(sketch);
        ASSERT_TRUE(activateCustomTool(tool));
        pointerState().lastPoint = kNoPointerPoint;
    }
};

TEST_F(CustomToolClicksTest, StepsAppearAsTheirGivensArriveAndUndoAsOne) {
    Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
    const std::string before = savedObjectRecords(sketch);
    use(tool);
    move(500, 500);
    EXPECT_EQ(prompt().substr(0, 3), u"1. ");
    click(500, 500);
    EXPECT_EQ(constraintsOf(built()), (std::vector<ConstraintId>{constraint::Free}));
    move(600, 520);
    EXPECT_EQ(prompt().substr(0, 3), u"2. ") << "the second given's number";
    click(600, 520);
    const std::vector<GObj*> made = built();
    ASSERT_EQ(constraintsOf(made),
              (std::vector<ConstraintId>{constraint::Free, constraint::Free, constraint::Segment}));
    EXPECT_EQ(sketch->firstSelected, made[2]) << "the result is selected";
    EXPECT_EQ(made[2]->nextSelected, nullptr);
    EXPECT_EQ(currentToolId(), tool::CustomInUse) << "the tool stays in use";

    const std::string after = savedObjectRecords(sketch);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedObjectRecords(sketch), before);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(savedObjectRecords(sketch), after);
}

TEST_F(CustomToolClicksTest, ClickingExistingPointsUsesThem) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 100);
    Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
    use(tool);
    click(100, 100);
    click(200, 100);
    const std::vector<GObj*> made = built();
    ASSERT_EQ(made.size(), 3U);
    EXPECT_EQ(made[2]->constraint, constraint::Segment);
    std::vector<GObj*> parents;
    for (GObj* parent : listPointers<GObj>(made[2]->parents)) {
        parents.push_back(parent);
    }
    EXPECT_EQ(parents, (std::vector<GObj*>{a, b}));
}

TEST_F(CustomToolClicksTest, AssumedGivens) {
    struct Case {
        const char* name;
        const char16_t* label;
        bool inSketch;    // a point of the sketch carries the label
        bool labelShown;  // on the point the click made
    };
    const Case cases[] = {
        {"FoundByLabel", u"Q", true, false},
        {"MadeTakesTheLabel", u"R", false, true},
        {"DotLabelStaysHidden", u".", false, false},
    };
    int y = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        y += 100;
        Sketch* tool = handMadeTool({genus::Point, genus::Point}, {true, false}, 1);
        {
            CurrentSketchScope scope(tool);
            ASSERT_EQ(setUserLabel(tool->toolObjects[0], c.label, false), 0);
        }
        GObj* named = nullptr;
        if (c.inSketch) {
            named = freePointInSketch(50, 50);
            ASSERT_EQ(setUserLabel(named, c.label, false), 0);
        }
        use(tool);
        move(300, y);
        if (c.inSketch) {
            EXPECT_EQ(prompt().substr(0, 3), u"2. ") << "only the other given is asked for";
        }
        click(300, y);
        if (!c.inSketch) {
            click(400, y);
        }
        GObj* segment = sketch->firstSelected;
        ASSERT_NE(segment, nullptr);
        ASSERT_EQ(segment->constraint, constraint::Segment);
        GObj* first = *listPointers<GObj>(segment->parents).begin();
        if (c.inSketch) {
            EXPECT_EQ(first, named);
        } else {
            EXPECT_EQ(labelText(first->label), std::u16string_view(c.label));
            EXPECT_EQ(first->label.originLevel, 7);
            EXPECT_EQ(isObjectLabelShown(first), c.labelShown);
        }
        endToolSession(true, true, false);
    }
}

// The application's one undo step carries the tool's name, or the word for
// a construction when the tool has none.
TEST_F(CustomToolClicksTest, TheUndoStepIsNamedAfterTheTool) {
    struct Case {
        const char16_t* toolName;
        const char16_t* undoName;
    };
    int y = 100;
    for (const Case& c : {Case{u"Bisect", u"Bisect"}, Case{nullptr, u"Construction"}}) {
        SCOPED_TRACE(
            std::string(c.undoName, c.undoName + std::char_traits<char16_t>::length(c.undoName)));
        y += 100;
        Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
        if (c.toolName != nullptr) {
            setSketchName(c.toolName, tool);
        }
        use(tool);
        click(300, y);
        click(400, y);
        UndoRecord* record = currentUndoRecord(sketch);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(undoRecordInlineName(record), std::u16string_view(c.undoName));
        EXPECT_EQ(undoRecordNoun(record), kNoNoun);
        const std::u16string menu = formatUndoMenuText(sketch, evalUndoRedoRow(0, false).text, 0);
        EXPECT_NE(menu.find(c.undoName), std::u16string::npos)
            << std::string(menu.begin(), menu.end());
        endToolSession(true, true, false);
    }
}

// While a given is missing the preview shows nothing the finished use would
// not: after a click the next given's point waits unseen where the click was,
// and so do the steps it completes (a side of no length, its length reading
// 0); once the pointer moves they follow it as the click there would make
// them.
TEST_F(CustomToolClicksTest, StepsWaitingOnAnUnseenPreviewPointAreUnseenToo) {
    Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
    {
        CurrentSketchScope scope(tool);
        std::vector<GObj*> objects(toolObjectArray(*tool).begin(), toolObjectArray(*tool).end());
        const std::vector<ToolGivenGenus> givens(toolGivenList(*tool).begin(),
                                                 toolGivenList(*tool).end());
        objects.push_back(constructInSketch(constraint::MeasurementLength, {objects[2]}));
        ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
    }
    const auto shown = [this] {
        std::vector<ConstraintId> types;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->hidden == kShown && obj->defined != 0) {
                types.push_back(obj->constraint);
            }
        }
        return types;
    };
    use(tool);
    move(500, 500);
    click(500, 500);
    EXPECT_EQ(shown(), (std::vector<ConstraintId>{constraint::Free})) << "only the clicked point";
    move(600, 500);
    EXPECT_EQ(shown(),
              (std::vector<ConstraintId>{constraint::Free, constraint::Free, constraint::Segment,
                                         constraint::MeasurementLength}))
        << "the preview follows the pointer";
    click(600, 500);
    const std::vector<GObj*> made = built();
    ASSERT_EQ(constraintsOf(made),
              (std::vector<ConstraintId>{constraint::Free, constraint::Free, constraint::Segment,
                                         constraint::MeasurementLength}));
    EXPECT_EQ(shown(), constraintsOf(made));
}

// An assumed coordinate-system given is never asked for: it takes the
// marked system, else the best other one, else a new one.
TEST_F(CustomToolClicksTest, AnAssumedCoordinateSystemIsTakenOrMade) {
    for (const bool systemExists : {false, true}) {
        SCOPED_TRACE(systemExists ? "an existing system" : "none yet");
        GObj* existing = nullptr;
        if (systemExists) {
            bool made = false;
            existing = chooseCoordSys({}, true, &made, false);
            ASSERT_NE(existing, nullptr);
        }
        Sketch* tool =
            handMadeTool({genus::CoordSys, genus::Point, genus::Point}, {true, false, false});
        use(tool);
        // Off the axes, so that the prompt asks for the point given.
        move(137, systemExists ? 263 : 251);
        EXPECT_EQ(prompt().substr(0, 3), u"2. ") << "the system is not asked for";
        GObj* system = chooseCoordSys({}, false, nullptr, false);
        ASSERT_NE(system, nullptr) << "a system is marked";
        if (systemExists) {
            EXPECT_EQ(system, existing);
        }
        endToolSession(true, true, false);
    }
}

}  // namespace
}  // namespace trellion::testing

namespace trellion::testing {
namespace {

class ToolGivenOrderTest : public CustomToolClicksTest {
  protected:
    void SetUp() override {
        CustomToolClicksTest::SetUp();
        // A playback's end pause waits on the clock: every reading moves it on.
        setTimeSource([now = TimeValue{1000}]() mutable { return now += 10; }, 1000);
    }
    void TearDown() override {
        endToolPlayback(false, false, false);
        setCurrentTool(nullptr, nullptr);
        CustomToolClicksTest::TearDown();
    }
    // A circle centred at its second given through its first, as Given 1
    // and 2 of the list; the object array holds the givens the other way
    // round, as a tool just made from a selection holds them (the latest
    // selected first) and as a given dragged in the Script View leaves them.
    Sketch* throughThenCentreTool() {
        Sketch* tool = newSketch(nullptr);
        kept(tool);
        CurrentSketchScope scope(tool);
        GObj* centre = freePointInSketch(0, 0);
        GObj* through = freePointInSketch(50, 0);
        GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, through});
        const std::vector<GObj*> objects{centre, through, circle};
        const std::vector<ToolGivenGenus> givens{{through, genus::Point}, {centre, genus::Point}};
        EXPECT_EQ(installToolArrays(tool, objects, givens), 0);
        return tool;
    }
    // Where the circle's centre and its point through stand.
    using Places = std::vector<std::pair<double, double>>;
    static Places rolesOf(const GObj* circle) {
        Places places;
        if (circle != nullptr) {
            for (GObj* parent : listPointers<GObj>(circle->parents)) {
                places.emplace_back(pointData(parent).location.x, pointData(parent).location.y);
            }
        }
        return places;
    }
    GObj* lastCircle() const {
        GObj* found = nullptr;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->constraint == constraint::CircleFromTwoPoints && obj->preview == 0) {
                found = obj;
            }
        }
        return found;
    }
};

// Given 1 of the list is the first click's, the first selected object's when
// the tool is applied to the selection or stepped through, and the first one
// the prompt and the Script View ask for.
TEST_F(ToolGivenOrderTest, TheGivenListDecidesWhichGivenComesFirst) {
    Sketch* tool = throughThenCentreTool();
    setCurrentTool(nullptr, tool);
    use(tool);
    move(300, 200);
    EXPECT_EQ(prompt().substr(0, 3), u"1. ");
    EXPECT_EQ(scriptToolState().toolViewMarker, 0);
    click(300, 200);
    move(400, 200);
    EXPECT_EQ(prompt().substr(0, 3), u"2. ");
    EXPECT_EQ(scriptToolState().toolViewMarker, 1) << "the Script View asks for Given 2";
    click(400, 200);
    EXPECT_EQ(rolesOf(lastCircle()), (Places{{400, 200}, {300, 200}}))
        << "centred at the second click, through the first";
    endToolSession(true, true, false);

    // Applied to points selected one after the other.
    GObj* first = freePointInSketch(100, 400);
    GObj* second = freePointInSketch(200, 400);
    deselectAll();
    selectGObj(first);
    selectGObj(second);
    // A name of its own (no noun) stands for the action.
    ASSERT_EQ(applyToolToSelection(tool, {1, -2, u"Tool"}), 1);
    EXPECT_EQ(rolesOf(lastCircle()), (Places{{200, 400}, {100, 400}}));

    // Stepped through from the Script View.
    GObj* third = freePointInSketch(100, 500);
    GObj* fourth = freePointInSketch(200, 500);
    deselectAll();
    selectGObj(third);
    selectGObj(fourth);
    runToolPlayback(true);
    EXPECT_EQ(rolesOf(lastCircle()), (Places{{200, 500}, {100, 500}}));
}

}  // namespace
}  // namespace trellion::testing
