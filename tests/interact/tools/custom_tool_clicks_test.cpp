// A custom tool applied by clicking its givens through the pointer entry
// points: the steps appear as their givens arrive, the results are selected
// and the whole application is one undo step; assumed givens found by label
// are not asked for, and those made by a click take the given's label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "commands/undo/undo_record.h"
#include "core/alerts/status_prompt.h"
#include "custom_tool_fixture.h"
#include "interact/construction/tool_construction.h"
#include "interact/toolbox/current_tool.h"
#include "mathtext/labels/object_labels.h"
#include "model/coordinates/choose_coord_sys.h"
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
        bool inSketch;     // a point of the sketch carries the label
        bool labelShown;   // on the point the click made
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
        SCOPED_TRACE(std::string(c.undoName, c.undoName + std::char_traits<char16_t>::length(c.undoName)));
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
        EXPECT_NE(menu.find(c.undoName), std::u16string::npos) << std::string(menu.begin(), menu.end());
        endToolSession(true, true, false);
    }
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
        Sketch* tool = handMadeTool({genus::CoordSys, genus::Point, genus::Point}, {true, false, false});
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
