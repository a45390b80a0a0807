// Colour by value: the settings word each dialog choice gives, the images it
// makes (the object first, then the values; the value deselected), the
// choices each dialog remembers, and the cases that make nothing.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../undo_test_support.h"
#include "commands/edit/colour_by_value_command.h"
#include "commands/undo/undo_list.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/colour_by_value.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

// Drives the colour by value command through a scripted dialog and reads the new images back from
// the sketch's selection. SetUp clears the remembered choices and installs a callback that counts
// its calls, records what the dialog was offered, and then lets the test's answer edit the choice
// and accept or refuse it. A fixture test therefore sets answer before it calls OnColorByValue.
// TearDown takes the callback away and clears the choices again, so that neither reaches the next
// test.
class ColourByValueCommandTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        resetColorByValueChoices();
        setColorByValueDialog([this](ColorByValueChoice& choice, bool three) {
            ++asked;
            // Copied before answer edits the choice, so seen holds what the dialog opened with and
            // not what it returned.
            seen = choice;
            seenThree = three;
            // Calling an empty std::function would throw, so a test without an answer gets false,
            // which is the dialog's Cancel.
            return answer ? answer(choice) : false;
        });
        a = freePointInSketch(100, 100);
        b = freePointInSketch(200, 120);
        value = newParameterFromValue(0.25);
    }
    void TearDown() override {
        // The callback captures this fixture and must not outlive it.
        setColorByValueDialog({});
        resetColorByValueChoices();
        UndoTest::TearDown();
    }
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
    }
    static std::vector<GObj*> selection() {
        std::vector<GObj*> out;
        // The walk ends at null or at kUnlinked, a marker that must not be followed as an object.
        for (GObj* obj = currentSketch()->firstSelected; obj != nullptr && obj != kUnlinked; obj = obj->nextSelected)
            out.push_back(obj);
        return out;
    }

    std::function<bool(ColorByValueChoice&)> answer;
    int asked = 0;
    ColorByValueChoice seen;
    bool seenThree = false;
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* value = nullptr;
};

// The repeat mode in the low bits; the colour model 0x10 spectrum, 0x20
// grey, 0x30 red-green-blue, 0x40 hue-saturation-value.
TEST(ColourByValueWordTest, EachChoiceGivesItsModelAndRepeatMode) {
    struct Case {
        bool three;
        int colourMode;
        int repeatMode;
        std::uint32_t word;
    };
    for (const Case& c : {Case{false, 0, 2, 0x12}, Case{false, 1, 0, 0x20}, Case{true, 0, 1, 0x31},
                          Case{true, 1, 2, 0x42}}) {
        // colourMode means different things in the two dialogs: 0 gives 0x10 with one value but
        // 0x30 with three, so {true, 0, 1} gives 0x30 + 1 = 0x31.
        EXPECT_EQ(colorByValueWord({c.colourMode, c.repeatMode, 0, 1}, c.three), c.word)
            << c.three << " " << c.colourMode << " " << c.repeatMode;
    }
}

TEST_F(ColourByValueCommandTest, OkColoursEachSelectedObjectByTheValueAsOneUndoStep) {
    // The value stands between the points, so the parent checks below show that the object comes
    // first whatever the order of selecting.
    select({a, value, b});
    const std::string before = savedPage();
    answer = [](ColorByValueChoice& choice) {
        choice.colourMode = 1;
        choice.repeatMode = 0;
        choice.from = 5;
        choice.to = -1;  // a start above the end is taken
        return true;
    };
    ASSERT_EQ(OnColorByValue(0), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(seenThree);
    EXPECT_EQ(seen.colourMode, 0) << "the defaults: colour, both ways, 0 to 1";
    EXPECT_EQ(seen.repeatMode, 2);
    EXPECT_EQ(seen.from, 0.0);
    EXPECT_EQ(seen.to, 1.0);
    const std::vector<GObj*> images = selection();
    ASSERT_EQ(images.size(), 2u) << "only the new images stay selected";
    for (GObj* image : images) {
        EXPECT_EQ(image->constraint, constraint::ColorizeUnivariate);
        std::vector<GObj*> parents;
        for (GObj* parent : listPointers<GObj>(image->parents)) parents.push_back(parent);
        ASSERT_EQ(parents.size(), 2u);
        EXPECT_TRUE(parents[0] == a || parents[0] == b);
        EXPECT_EQ(parents[1], value);
        ColorizeSettings settings;
        ASSERT_TRUE(readColorizeSettings(image->constructionData, &settings));
        // Grey is 0x20 and repeat mode 0 adds nothing to it.
        EXPECT_EQ(settings.word, 0x20u);
        EXPECT_EQ(settings.minimum, 5.0);
        EXPECT_EQ(settings.maximum, -1.0);
    }
    const std::string after = savedPage();
    // Argument 1 undoes and 0 redoes. A single undo must bring back the whole page, which shows
    // that both images belong to one step.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedPage(), before);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(savedPage(), after);

    // The one-value dialog remembers its modes; the three-value dialog keeps
    // its own, and both share the range.
    select({a, value});
    // Cancel still fills seen, so the remembered choices can be read without making anything.
    answer = nullptr;
    EXPECT_NE(OnColorByValue(0), 0);
    EXPECT_EQ(seen.colourMode, 1);
    EXPECT_EQ(seen.repeatMode, 0);
    EXPECT_EQ(seen.from, 5.0);
    // Argument 1 opens the three-value dialog even with one value selected. Its modes are still
    // the defaults 0 and 2, while the end of the range is the -1 accepted in the other dialog.
    EXPECT_EQ(OnColorByValue(1), 1);
    EXPECT_TRUE(seenThree);
    EXPECT_EQ(seen.colourMode, 0);
    EXPECT_EQ(seen.repeatMode, 2);
    EXPECT_EQ(seen.to, -1.0);
}

// A coloured image of a point is a new point: it shows its label when the
// page labels new points; that of a segment has none to show.
TEST_F(ColourByValueCommandTest, AColouredPointShowsItsLabelWhenThePageLabelsNewPoints) {
    sketch->prefs.labelNewPoints = 1;
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    select({a, segment, value});
    // Accepting the defaults unchanged is enough here, as their ends 0 and 1 differ.
    answer = [](ColorByValueChoice&) { return true; };
    ASSERT_EQ(OnColorByValue(0), 0);
    const std::vector<GObj*> images = selection();
    ASSERT_EQ(images.size(), 2u);
    for (GObj* image : images) {
        // The first parent is the coloured object, so each image is recognised without relying on
        // the order of the images.
        const bool point = listPointer<GObj>(image->parents, 0) == a;
        EXPECT_EQ(image->kind == kind::Point, point);
        EXPECT_EQ(isObjectLabelShown(image), point);
    }
}

TEST_F(ColourByValueCommandTest, NothingIsMadeWithoutAGeometricObjectOnCancelOrWithEqualEnds) {
    struct Case {
        const char* what;
        std::vector<GObj*> selected;
        std::function<bool(ColorByValueChoice&)> answer;
        int asked;
    };
    // The asked count tells where a case stops: a value alone is turned away before the dialog
    // opens, the other two after it has opened once.
    const std::vector<Case> cases{
        {"a value alone", {value}, [](ColorByValueChoice&) { return true; }, 0},
        {"Cancel", {a, value}, nullptr, 1},
        {"equal ends", {a, value}, [](ColorByValueChoice& c) {
             c.from = 2;
             c.to = 2;
             return true;
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deselectAll();
        for (GObj* obj : c.selected) selectGObj(obj);
        const std::string before = savedPage();
        // Counted as well as comparing the page, because an empty undo step would leave the page
        // the same.
        const int records = undoCount();
        asked = 0;
        answer = c.answer;
        EXPECT_NE(OnColorByValue(0), 0);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(savedPage(), before);
        EXPECT_EQ(undoCount(), records);
    }
    // Equal ends are not remembered either.
    select({a, value});
    // The last case accepted the range 2 to 2, so the dialog must still open with 0 and 1.
    answer = nullptr;
    OnColorByValue(0);
    EXPECT_EQ(seen.from, 0.0);
    EXPECT_EQ(seen.to, 1.0);
}

}  // namespace
}  // namespace trellion::testing
