/*
 * Tests how typed characters and special keys are routed in a sketch: to an open caption, a
 * selected table or iterated image, a button's shortcut, or the page, Tab, tool and Delete
 * commands. SetUp replaces the services for pages, Escape, table entries and shortcuts with stubs,
 * most of which append to gCalls, so a test reads there what a key set off. Other effects are read
 * from the selection, the current tool or the objects themselves. Each test starts with a new tool
 * palette.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../interact_fixture.h"
#include "commands/rows/command_entries.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "interact/keyboard/keyboard_commands.h"
#include "interact/toolbox/tool_palette.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/mfs_markup_fixture.h"
#include "mathtext/symbols/typed_characters.h"
#include "model/constraints/constraint.h"
#include "model/update/propagation.h"
#include "support/fake_metrics_port.h"

namespace trellion::testing {
namespace {

std::vector<std::string> gCalls;
// The entry count the stub reports for a table. SetUp does not reset it, so set it before sending
// the key.
int gTableEntries = 0;

class KeyboardTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        port.install();
        sketch->window = {0, 0, 800, 600};
        gCalls.clear();
        InteractServices& s = interactServices();
        s.goToPage = [](int which) { gCalls.push_back("page " + std::to_string(which)); };
        s.escapeKey = [] { gCalls.push_back("escape"); };
        s.tableEntryCount = [](GObj*) { return gTableEntries; };
        s.addTableEntry = [](GObj*) { gCalls.push_back("add entry"); };
        s.removeLastTableEntry = [](GObj*) { gCalls.push_back("remove entry"); };
        s.pressButtonsByShortcut = [](char16_t c) {
            gCalls.push_back(std::string("shortcut ") + static_cast<char>(c));
            return c == u'k';
        };
        ASSERT_EQ(setToolPalette(newDefaultToolPalette()).code, 0);
    }
    void TearDown() override {
        resetToolPalette();
        InteractTest::TearDown();
    }
    FakeMetricsPort port;
};

TEST_F(KeyboardTest, TypedCharactersForValues) {
    const std::pair<char16_t, char16_t> cases[] = {
        {u'p', u'π'}, {u'P', u'π'}, {u't', u'θ'}, {u'T', u'θ'}, {u'x', u'x'}, {u'π', u'π'}};
    for (auto [typed, meant] : cases) {
        char16_t c = typed;
        // The return value tells whether the character was replaced in place; a typed π is already
        // right and gives false.
        EXPECT_EQ(translateTypedChar(&c), typed != meant) << static_cast<int>(typed);
        EXPECT_EQ(c, meant);
    }
    // In a caption "p" stays itself.
    GObj* caption = nullptr;
    // With the caption open for editing the key goes into its text, without the translation that
    // values get.
    ASSERT_EQ(createCaption(0, 50, 50, true, &caption), 0);
    EXPECT_EQ(onSketchChar(u'p'), 1);
    commitInPlaceEdit();
    EXPECT_NE(writeMarkup(textData(caption).tree).find(u'p'), std::u16string::npos);
    EXPECT_EQ(writeMarkup(textData(caption).tree).find(u'π'), std::u16string::npos);
}

TEST_F(KeyboardTest, PlusAndMinusOnAUserTable) {
    GObj* table = freePointInSketch(10, 10);
    // A plain point poses as a table: only its constraint is swapped, and the entry stubs answer
    // without any table data. Its own constraint is put back before the deselect and the teardown
    // handle the point.
    const ConstraintId own = table->constraint;
    table->constraint = constraint::UserTabulation;
    selectGObj(table);
    struct Case {
        char16_t key;
        int entries;
        const char* call;
        int handled;
        int beeps;
    };
    const Case cases[] = {
        {u'+', 3, "add entry", 1, 0},
        {u'-', 4, "remove entry", 1, 0},
        {u'-', 3, nullptr, 0, 1},  // three entries stay: a beep
    };
    for (const Case& c : cases) {
        gCalls.clear();
        gBeeps = 0;
        gTableEntries = c.entries;
        EXPECT_EQ(onSketchChar(c.key), c.handled) << c.entries;
        EXPECT_EQ(gCalls, c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        EXPECT_EQ(gBeeps, c.beeps) << c.entries;
    }
    table->constraint = own;
    deselectAll();
    // The stub logs the key and then answers false, so the result is 0 though the call was made.
    EXPECT_EQ(onSketchChar(u'+'), 0) << "without a selection a shortcut is looked for";
    EXPECT_EQ(gCalls.back(), "shortcut +");

    gCalls.clear();
    EXPECT_EQ(onSketchChar(u'k'), 1) << "a button's shortcut";
    EXPECT_EQ(onSketchChar(u'z'), 0);
}

TEST_F(KeyboardTest, PageAndEscapeKeys) {
    const std::pair<int, const char*> cases[] = {
        {key_code::Home, "page 3"}, {key_code::End, "page 2"}, {key_code::PageUp, "page 1"},
        {key_code::PageDown, "page 0"}, {key_code::Escape, "escape"}};
    for (auto [code, call] : cases) {
        gCalls.clear();
        EXPECT_EQ(onSketchSpecialKey(code, false), 1) << code;
        EXPECT_EQ(gCalls, std::vector<std::string>{call});
    }
    EXPECT_EQ(onSketchSpecialKey(10, false), 0);
    EXPECT_EQ(onSketchSpecialKey(17, false), 0);
}

TEST_F(KeyboardTest, TabWalksPointsByNearness) {
    // Distances from the window's centre (400, 300) are 10 for nearCentre, about 22 for next and
    // 361 for far. The hidden point is only 1 away and would be picked first if the walk counted
    // it.
    GObj* nearCentre = freePointInSketch(390, 300);
    GObj* far = freePointInSketch(100, 100);
    GObj* next = freePointInSketch(420, 310);
    GObj* hidden = freePointInSketch(400, 301);
    hidden->hidden = kHiddenByUser;

    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, false), 1);
    EXPECT_TRUE(selected(nearCentre)) << "from nowhere: nearest the visible centre";
    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, false), 1);
    EXPECT_FALSE(selected(nearCentre));
    EXPECT_TRUE(selected(next));
    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, true), 1);
    EXPECT_TRUE(selected(next)) << "Shift keeps the one before";
    EXPECT_TRUE(selected(far));
    EXPECT_FALSE(selected(hidden));
    // From the last, the walk starts again at the first.
    deselectAll();
    selectGObj(far);
    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, false), 1);
    EXPECT_TRUE(selected(nearCentre));
    EXPECT_FALSE(selected(far));
}

TEST_F(KeyboardTest, TabTakesPointsBeforeTextsAndTextsInReadingOrder) {
    GObj* later = nullptr;
    GObj* first = nullptr;
    // The lower caption is made first, so that reading order and creation order differ.
    ASSERT_EQ(createCaption(60, 300, 200, false, &later), 0);
    ASSERT_EQ(createCaption(60, 40, 30, false, &first), 0);
    GObj* point = freePointInSketch(700, 500);
    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, false), 1);
    EXPECT_TRUE(selected(point)) << "the point class comes first";
    deselectAll();
    selectGObj(later);
    // From a selected text the walk stays among the texts, so the point is not taken again.
    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, false), 1);
    EXPECT_TRUE(selected(first)) << "past the last text the walk starts at the first";
    EXPECT_EQ(onSketchSpecialKey(key_code::Tab, false), 1);
    EXPECT_TRUE(selected(later));
    EXPECT_FALSE(selected(point));
}

TEST_F(KeyboardTest, ShiftArrowsCycleTools) {
    struct Case {
        int code;
        int tool;
    };
    // The arrows group: Right and Left within it, wrapping.
    const Case cases[] = {
        {key_code::Right, 2}, {key_code::Right, 3}, {key_code::Right, 1}, {key_code::Left, 3},
        // Down and Up along the top row; a group gives its current member.
        {key_code::Down, 4}, {key_code::Down, 5}, {key_code::Down, 6}, {key_code::Right, 7},
        {key_code::Up, 5}, {key_code::Down, 7}, {key_code::Down, 11}, {key_code::Down, 13},
        {key_code::Down, 17}, {key_code::Down, 12},
        // No custom tool was chosen yet: the Custom Tool button is passed.
        {key_code::Down, 3}, {key_code::Up, 12},
    };
    // The cases are one continuous walk, each key starting from the tool the last one left. Right
    // gives 2, 3 and then 1 again, and Left from 1 wraps to 3. Right on 6 picks 7 in the same
    // group; after Up to 5, Down returns to 7, since the group remembers its member. Down from 12
    // wraps to 3, the member the first group was left on.
    for (const Case& c : cases) {
        EXPECT_EQ(onSketchSpecialKey(c.code, true), 1);
        EXPECT_EQ(currentToolId(), c.tool) << "after key " << c.code;
    }
    // Left and Right work within a group only: on the Point button nothing.
    PalettePosition point;
    ASSERT_TRUE(findPaletteTool(tool::Point, 0, &point));
    selectPaletteTool(point.group, point.member, false);
    EXPECT_EQ(onSketchSpecialKey(key_code::Left, true), 1);
    EXPECT_EQ(currentToolId(), tool::Point);
}

TEST_F(KeyboardTest, DeleteRunsOnlyWhenTheCommandWould) {
    EXPECT_EQ(onSketchSpecialKey(key_code::Delete, false), 0) << "no menu shows Delete or Clear";
    // Delete (row 32) or Clear (row 114) as a menu shows it.
    for (const int row : {32, 114}) {
        SCOPED_TRACE(row);
        // Entries of the round before are dropped, so only this round's row can allow the key.
        freeCommandEntries();
        ASSERT_GE(newCommandEntry({}, row), 0);
        GObj* p = freePointInSketch(100, 100);
        // An entry is not enough; the command also needs a selection to run.
        EXPECT_EQ(onSketchSpecialKey(key_code::Delete, false), 0) << "nothing selected";
        selectGObj(p);
        EXPECT_EQ(onSketchSpecialKey(row == 32 ? key_code::Backspace : key_code::Delete, false), 1);
        EXPECT_EQ(sketch->firstSelected, nullptr);
        int left = 0;
        // The point may already be freed, so its address is compared and never read through.
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            left += obj == p ? 1 : 0;
        }
        EXPECT_EQ(left, 0) << "the point left the sketch";
    }
}

}  // namespace
}  // namespace trellion::testing

namespace trellion::testing {
namespace {

// "+" and "-" on a selected iterated image change its iteration's depth.
TEST_F(KeyboardTest, PlusAndMinusOnAnIteratedImage) {
    GObj* a = freePointInSketch(0, 0);
    GObj* m = constructInSketch(constraint::Midpoint,
                                {constructInSketch(constraint::Segment, {a, freePointInSketch(64, 0)})});
    GObj* pairs[] = {a, m};
    // The 3 is the starting depth: plus makes it 4, and two minuses then make it 2.
    GObj* map = makeIteration(1, 1, pairs, nullptr, 3, IterationOptions{});
    ASSERT_NE(map, nullptr);
    recomputeDependents(map);
    GObj* image = nullptr;
    // Children that are not iterate images are passed over; of several images the last one is
    // kept.
    for (GObj* child : listPointers<GObj>(map->children)) {
        image = isIterateImage(child) ? child : image;
    }
    ASSERT_NE(image, nullptr);
    selectGObj(image);
    EXPECT_EQ(onSketchChar(u'+'), 1);
    EXPECT_EQ(mapRecord(map).depth, 4);
    EXPECT_EQ(onSketchChar(u'-'), 1);
    EXPECT_EQ(onSketchChar(u'-'), 1);
    EXPECT_EQ(mapRecord(map).depth, 2);
    // The image's own record follows too, so the key has redone the image and not just changed the
    // map's number.
    EXPECT_EQ(iterateImageRecord(image).written, 2);
    // Without points on paths there is nothing to place anew.
    EXPECT_EQ(onSketchChar(u'!'), 0);
}

}  // namespace
}  // namespace trellion::testing
