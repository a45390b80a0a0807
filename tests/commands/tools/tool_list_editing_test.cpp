// A document's custom tools as Document Options edits them: titles and
// lookup by name, and the working copy that renames, moves, removes and adds
// on OK and puts everything back on Cancel; a rename that cannot be stored
// is reported and leaves the Script View showing the names the tools keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../interact/tools/custom_tool_fixture.h"
#include "commands/tools/tool_list_editing.h"
#include "core/memory/memory_reserve.h"
#include "document/open_document/document_record.h"
#include "interact/tools/current_script_tool.h"
#include "model/sketch/sketch.h"

namespace trellion::testing {
namespace {

class ToolListEditingTest : public CustomToolTest {
  protected:
    void SetUp() override {
        CustomToolTest::SetUp();
        ASSERT_EQ(newDocument(&document_, nullptr), 0);
    }
    // The refusal hook goes first and the reserve is armed again, so the rest of the teardown runs
    // with a normal heap even if a test stopped halfway. The current tool is let go of before the
    // document that holds it is freed.
    void TearDown() override {
        setHeapRefusalHook(nullptr);
        rearmMemoryReserve();
        setCurrentTool(nullptr, nullptr);
        freeDocument(document_);
        CustomToolTest::TearDown();
    }
    // Appends a tool of that name (none for nullptr) to the document.
    Sketch* addTool(const char16_t* name) {
        Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
        // The fixture gives the tool up before the document takes it in, since from then on it
        // goes with the document in TearDown.
        forget(tool);
        if (name != nullptr) {
            EXPECT_EQ(setSketchName(name, tool), 0);
        }
        EXPECT_EQ(insertPage(tool, document_, kToolList, nullptr), 0);
        setCurrentSketch(sketch);
        return tool;
    }
    // Reads the document's own list, not a working copy, which is how the tests see that edits
    // wait for OK.
    std::vector<std::u16string> titles() const {
        std::vector<std::u16string> out;
        for (const ToolElement& entry : document_->tools) {
            out.push_back(toolEntryTitle(entry));
        }
        return out;
    }
    static std::u16string scriptTitle() { return scriptToolState().title; }

    DocumentRecord* document_ = nullptr;
};

using Titles = std::vector<std::u16string>;

TEST_F(ToolListEditingTest, TitlesAndLookupByName) {
    addTool(u"Mid");
    addTool(nullptr);
    addTool(u"Mid");
    document_->tools.push_back({.sketch = nullptr});
    addTool(std::u16string(90, u'n').c_str());
    // A tool without a name is titled "Construction", an entry without a tool "(Unavailable)", and
    // the name of 90 letters is cut to 80.
    EXPECT_EQ(titles(), (Titles{u"Mid", u"Construction", u"Mid", u"(Unavailable)", std::u16string(80, u'n')}));
    EXPECT_EQ(findToolByName(document_, u"Mid"), 2) << "the last of that title";
    EXPECT_EQ(findToolByName(document_, u"Construction"), 1);
    EXPECT_EQ(findToolByName(document_, u"Tool #1"), -1);
    EXPECT_FALSE(toolNameIsFree(u"(Unavailable)", document_));
    // Names are compared with case: "mid" is free although "Mid" is taken twice.
    EXPECT_TRUE(toolNameIsFree(u"mid", document_));
    EXPECT_EQ(findToolByName(nullptr, u"Mid"), -1);
}

TEST_F(ToolListEditingTest, OkRemovesReordersAddsAndRenames) {
    addTool(u"A");
    addTool(u"B");
    addTool(u"C");
    addTool(u"D");
    // Adding the tools may have marked the document, so the mark is cleared here; the check at the
    // end then speaks for the commit.
    setDocumentModified(document_, false);
    ToolWorkingCopy copy;
    ASSERT_TRUE(beginToolWorkingCopy(&copy, document_));
    setToolListTitle(copy, 1, u"Bee");
    moveToolListEntry(copy, 3, 0);     // D A Bee C
    removeToolListEntry(copy, 3);      // D A Bee
    // The new tool enters the document's list at once, and addToolListEntry then takes it into the
    // copy. Hence the document shows five titles and the copy four.
    addTool(u"E");
    addToolListEntry(copy);            // D A Bee E
    EXPECT_EQ(toolWorkingCount(copy), 4);
    EXPECT_EQ(getToolListTitle(copy, 2), u"Bee");
    EXPECT_EQ(getToolListTitle(copy, 3), u"E");
    EXPECT_EQ(titles(), (Titles{u"A", u"B", u"C", u"D", u"E"})) << "nothing changes before OK";

    EXPECT_EQ(commitToolWorkingCopy(copy), 0);
    EXPECT_EQ(titles(), (Titles{u"D", u"A", u"Bee", u"E"}));
    std::vector<int> flags;
    for (const ToolElement& entry : document_->tools) {
        flags.push_back(entry.flags);
    }
    // D went from 3 to 0, A from 0 to 1 and B from 1 to 2, so each carries the moved flag. B's
    // rename leaves no flag of its own after the commit.
    EXPECT_EQ(flags, (std::vector<int>{kToolEntryMoved, kToolEntryMoved, kToolEntryMoved, 0x01}));
    EXPECT_TRUE(isDocumentModified(document_));
    EXPECT_TRUE(alerts->alerts.empty());
}

TEST_F(ToolListEditingTest, CancelShowsTheOldNamesAndDropsTheAddedTools) {
    Sketch* a = addTool(u"A");
    addTool(u"B");
    // A is made the current tool so that its rename is visible in the script title.
    setCurrentTool(document_, a);
    ToolWorkingCopy copy;
    ASSERT_TRUE(beginToolWorkingCopy(&copy, document_));
    setToolListTitle(copy, 0, u"Aye");
    EXPECT_EQ(scriptTitle(), u"Aye Script") << "the new name shows at once";
    removeToolListEntry(copy, 1);
    addTool(u"E");
    addToolListEntry(copy);
    // Besides the names, this takes E out of the document again, although it was inserted there
    // before the copy took it in.
    restoreToolWorkingCopy(copy);
    EXPECT_EQ(scriptTitle(), u"A Script");
    EXPECT_EQ(titles(), (Titles{u"A", u"B"}));
    for (const ToolElement& entry : document_->tools) {
        EXPECT_EQ(entry.flags, 0) << std::string(1, static_cast<char>(toolEntryTitle(entry)[0]));
    }
}

TEST_F(ToolListEditingTest, ARenameThatCannotBeStoredIsReportedAndTheKeptNamesShow) {
    addTool(u"A");
    Sketch* b = addTool(u"B");
    addTool(u"C");
    setCurrentTool(document_, b);
    ToolWorkingCopy copy;
    ASSERT_TRUE(beginToolWorkingCopy(&copy, document_));
    // The odd length singles out one allocation: 77 letters and the terminator make 78 units, a
    // block size the other names here do not need.
    const std::u16string refused(77, u'r');
    setToolListTitle(copy, 0, u"Aye");
    setToolListTitle(copy, 1, refused);
    setToolListTitle(copy, 2, u"Sea");
    EXPECT_EQ(scriptTitle(), refused + u" Script");
    // The heap and the reserve refuse the one block of that name.
    releaseMemoryReserve();
    // Set after the titles were edited, so the copy already holds the long name and the refusal
    // strikes during the commit.
    setHeapRefusalHook([&](std::size_t size) { return size == (refused.size() + 1) * sizeof(char16_t); });
    // The renames are stored in list order: "Aye" succeeds, the long name fails with 100, and
    // "Sea" is not stored.
    EXPECT_EQ(commitToolWorkingCopy(copy), 100);
    // Removed before the checks, which allocate strings of their own.
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(alerts->alerts.size(), 1u) << "the failure is said";
    EXPECT_EQ(titles(), (Titles{u"Aye", u"B", u"C"})) << "renamed up to the failure, the rest keep their names";
    EXPECT_EQ(scriptTitle(), u"B Script");
    for (const ToolElement& entry : document_->tools) {
        EXPECT_EQ(entry.flags & kToolEntryRenamed, 0);
    }
}

}  // namespace
}  // namespace trellion::testing
