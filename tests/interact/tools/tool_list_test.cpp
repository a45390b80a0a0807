// A document's list of custom tools: growth, holding an entry in use, and
// removing or freeing entries, held ones and the Script View's tool among
// them.
#include <gtest/gtest.h>

#include "core/result_codes.h"
#include "custom_tool_fixture.h"
#include "interact/tools/current_script_tool.h"

namespace trellion::testing {
namespace {

class ToolListTest : public CustomToolTest {
  protected:
    // A tool the list owns (the test does not free it).
    Sketch* listed(const char16_t* name) {
        Sketch* tool = handMadeTool({genus::Point});
        // Freeing the list or the entry frees the tool, so the fixture must not free it as well.
        forget(tool);
        setSketchName(name, tool);
        return tool;
    }
};

TEST_F(ToolListTest, TheSixthEntryGrowsTheListByFiveAndKeepsTheEntries) {
    ToolList* list = newToolList(0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(toolListCapacity(list), 5);
    std::vector<Sketch*> tools;
    for (int i = 0; i < 5; ++i) {
        tools.push_back(listed(u"T"));
        // The flag is set to something other than zero so that the check after the growth can tell
        // a copied entry from a blank one.
        const ToolElement source{.sketch = tools.back(), .flags = 0x02};
        ASSERT_EQ(appendToolEntry(list, &source), 1);
    }
    Sketch* held = nullptr;
    // Held before the list grows, so the busy count also has to survive the move to the larger
    // list.
    ASSERT_EQ(holdToolEntry(list, 2, &held), 0);
    EXPECT_EQ(held, tools[2]);
    // A null source appends an entry without a sketch. It is the sixth in a list with room for
    // five, which takes the capacity from 5 to 10.
    ASSERT_EQ(appendToolEntry(list, nullptr), 1);
    EXPECT_EQ(toolListCount(list), 6);
    EXPECT_EQ(toolListCapacity(list), 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->entries[static_cast<std::size_t>(i)].sketch, tools[static_cast<std::size_t>(i)]);
        EXPECT_EQ(list->entries[static_cast<std::size_t>(i)].flags, 0x02);
    }
    EXPECT_EQ(list->entries[2].busy, 1);
    // The empty sixth entry cannot be held.
    Sketch* none = nullptr;
    EXPECT_EQ(holdToolEntry(list, 5, &none), kResultToolUnavailable);
    EXPECT_EQ(none, nullptr);
    releaseToolEntry(list, held);
    EXPECT_EQ(list->entries[2].busy, 0);
    freeToolList(list);
    EXPECT_EQ(toolListCount(nullptr), 0);
}

TEST_F(ToolListTest, AHeldToolOutlivesItsRemovalUntilItsLastRelease) {
    for (const bool wholeList : {false, true}) {
        SCOPED_TRACE(wholeList ? "free the list" : "remove the entry");
        ToolList* list = newToolList(0, nullptr);
        Sketch* first = listed(u"First");
        Sketch* second = listed(u"Second");
        const ToolElement sources[] = {{.sketch = first}, {.sketch = second}};
        ASSERT_EQ(appendToolEntry(list, &sources[0]), 1);
        ASSERT_EQ(appendToolEntry(list, &sources[1]), 1);
        Sketch* held = nullptr;
        ASSERT_EQ(holdToolEntry(list, 0, &held), 0);
        // Held twice, so one release must leave the tool alive and the second must end it.
        ASSERT_EQ(holdToolEntry(list, 0, &held), 0);
        if (wholeList) {
            freeToolList(list);
            // From here the releases are made with a null list: the held tool has to be found
            // without the list it came from.
            list = nullptr;
        } else {
            removeToolEntry(list, 0);
            ASSERT_EQ(toolListCount(list), 1);
            EXPECT_EQ(list->entries[0].sketch, second);
        }
        // Still whole while held (the sanitizer would see a freed sketch).
        EXPECT_EQ(toolNameText(*held), u"First");
        releaseToolEntry(list, held);
        // One hold is still left, so the tool's data must be readable; its single object is the
        // given point.
        EXPECT_EQ(held->toolObjectCount, 1);
        releaseToolEntry(list, held);  // the last release frees it
        freeToolList(list);
    }
}

TEST_F(ToolListTest, RemovingTheScriptViewsToolLeavesItWithoutATool) {
    ToolList* list = newToolList(0, nullptr);
    Sketch* tool = listed(u"Shown");
    const ToolElement source{.sketch = tool};
    ASSERT_EQ(appendToolEntry(list, &source), 1);
    // The Script View now refers to a tool that the list owns. Removing the entry frees the tool,
    // so the view has to let go of it, and its title falls back from the tool's name to the plain
    // one.
    setCurrentTool(nullptr, tool);
    EXPECT_EQ(scriptToolState().title, u"Shown Script");
    removeToolEntry(list, 0);
    EXPECT_EQ(currentScriptTool(), nullptr);
    EXPECT_EQ(scriptToolState().title, u"Script View");
    EXPECT_EQ(scriptToolState().scriptRowCount, 0);
    freeToolList(list);
}

}  // namespace
}  // namespace trellion::testing
