// The Custom Tool button's tool: choosing a listed tool holds it and lets go
// of the one before, an entry without its tool is refused, a list about to
// go is let go of; and the name a new tool is offered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../interact/tools/custom_tool_fixture.h"
#include "commands/tools/listed_tools.h"
#include "document/open_document/document_record.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/current_tool.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/sketch/sketch.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

class ListedToolsTest : public CustomToolTest {
  protected:
    void SetUp() override {
        CustomToolTest::SetUp();
        ASSERT_EQ(newDocument(&document_, nullptr), 0);
    }
    void TearDown() override {
        releaseCurrentToolEntry(&document_->tools);
        setCurrentTool(nullptr, nullptr);
        freeDocument(document_);
        CustomToolTest::TearDown();
    }
    Sketch* addTool(const char16_t* name) {
        Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
        forget(tool);
        EXPECT_EQ(setSketchName(name, tool), 0);
        EXPECT_EQ(insertPage(tool, document_, kToolList, nullptr), 0);
        setCurrentSketch(sketch);
        return tool;
    }

    DocumentRecord* document_ = nullptr;
};

TEST_F(ListedToolsTest, TheNewToolNameTakesTheSmallestFreeNumber) {
    struct Case {
        std::vector<const char16_t*> taken;
        std::u16string offered;
    } cases[] = {
        {{}, u"Tool #1"},
        {{u"Tool #1"}, u"Tool #2"},
        {{u"Tool #1", u"Tool #3"}, u"Tool #2"},
        {{u"Tool #2", u"Tool #10"}, u"Tool #1"},
        {{u"Tool #1", u"Tool #2", u"Tool #3"}, u"Tool #4"},
    };
    for (const Case& c : cases) {
        while (!document_->tools.empty()) removeToolEntryKeepCurrent(document_, 0);
        for (const char16_t* name : c.taken) addTool(name);
        EXPECT_EQ(defaultNewToolName(document_), c.offered) << c.taken.size();
    }
    EXPECT_EQ(defaultNewToolName(nullptr), u"Tool #1");
}

TEST_F(ListedToolsTest, ChoosingHoldsTheToolAndLetsGoOfTheOneBefore) {
    Sketch* first = addTool(u"A");
    Sketch* second = addTool(u"B");
    ASSERT_EQ(chooseListedTool(&document_->tools, 0, document_), 1);
    EXPECT_EQ(currentToolId(), 16);
    EXPECT_EQ(currentCustomTool(), first);
    EXPECT_EQ(document_->tools[0].busy, 1);

    ASSERT_EQ(chooseListedTool(&document_->tools, 1, document_), 1);
    EXPECT_EQ(currentCustomTool(), second);
    EXPECT_EQ(document_->tools[0].busy, 0);
    EXPECT_EQ(document_->tools[1].busy, 1);
    EXPECT_EQ(lastCustomTool().index, 1);

    // An earlier entry going moves the reference down with its entry.
    removeToolEntryKeepCurrent(document_, 0);
    EXPECT_EQ(lastCustomTool().list, &document_->tools);
    EXPECT_EQ(lastCustomTool().index, 0);
    EXPECT_EQ(document_->tools[0].busy, 1);

    // The list about to be freed: nothing is named, the tool in use gives way.
    releaseCurrentToolEntry(&document_->tools);
    EXPECT_EQ(lastCustomTool().list, nullptr);
    EXPECT_EQ(document_->tools[0].busy, 0);
    EXPECT_NE(currentToolId(), 16);
}

TEST_F(ListedToolsTest, AnEntryWithoutItsToolIsRefusedWithAlert204) {
    addTool(u"A");
    document_->tools.push_back({});
    RecordingAlertPresenter alerts;
    EXPECT_EQ(chooseListedTool(&document_->tools, 1, document_), 0);
    EXPECT_EQ(chooseListedTool(&document_->tools, 7, document_), 0);
    ASSERT_EQ(alerts.alerts.size(), 2u);
    EXPECT_EQ(alerts.alerts[0].message, u"That tool is not available (its document is missing).");
    EXPECT_EQ(lastCustomTool().list, nullptr);
    document_->tools.pop_back();
}

TEST_F(ListedToolsTest, AnEditedToolFolderToolWarnsOnceThatItsChangesStayUnsaved) {
    // A tool-folder document's tools belong to no document.
    ToolList* folder = newToolList(0, nullptr);
    ASSERT_NE(folder, nullptr);
    Sketch* tool = handMadeTool({genus::Point, genus::Point}, {}, 1);
    forget(tool);
    const ToolElement entry{.sketch = tool};
    ASSERT_EQ(appendToolEntry(folder, &entry), 1);
    ASSERT_EQ(chooseListedTool(&folder->entries, 0, nullptr), 1);
    EXPECT_EQ(scriptToolState().currentToolDocument, nullptr);
    EXPECT_EQ(scriptToolState().comment, u"(This tool is stored in the Tools Folder.)");

    RecordingAlertPresenter alerts;
    markCurrentToolChanged();
    markCurrentToolChanged();
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].title, u"Custom Tools");
    EXPECT_FALSE(isDocumentModified(document_));

    releaseCurrentToolEntry(&folder->entries);
    setCurrentTool(nullptr, nullptr);
    freeToolList(folder);
}

// A document freed while its tool is the Custom Tool button's: the tool
// stays whole for its holder (its list is gone and not looked at), and the
// next choice lets go of it and frees it.
TEST_F(ListedToolsTest, AToolHeldWhenItsDocumentIsFreedLivesUntilItsLastRelease) {
    DocumentRecord* other = nullptr;
    ASSERT_EQ(newDocument(&other, nullptr), 0);
    Sketch* held = handMadeTool({genus::Point, genus::Point}, {}, 1);
    forget(held);
    ASSERT_EQ(setSketchName(u"Held", held), 0);
    ASSERT_EQ(insertPage(held, other, kToolList, nullptr), 0);
    setCurrentSketch(sketch);
    ASSERT_EQ(chooseListedTool(&other->tools, 0, other), 1);
    ASSERT_EQ(currentCustomTool(), held);

    freeDocument(other);
    setCurrentSketch(sketch);
    ASSERT_TRUE(toolOutlivesItsDocument(held));
    EXPECT_EQ(toolNameText(*held), u"Held") << "the held tool is still whole";
    EXPECT_EQ(held->document, nullptr);

    addTool(u"Next");
    ASSERT_EQ(chooseListedTool(&document_->tools, 0, document_), 1);
    EXPECT_FALSE(toolOutlivesItsDocument(held)) << "the last release freed it";
    EXPECT_EQ(currentCustomTool(), document_->tools[0].sketch);
}

}  // namespace
}  // namespace trellion::testing
