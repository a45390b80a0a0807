// The Custom Tool menu as a Qt menu: document submenus hold their tools,
// each action carrying its command id; in the copy pop-up a chosen tool is
// copied into the target document as a changed entry of its own.
#include <QAction>
#include <QMenu>
#include <vector>

#include "document/open_document/document_record.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "../../shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Puts one tool in a source document, then checks the Qt menu built from it and the copy that
// choosing it makes in a second document. The inputs go through buildCustomToolMenu into a
// ToolMenuBuild, which first fills the QMenu and then turns the chosen id back into a tool. The
// same build must therefore serve both calls.
class CustomToolPopupTest : public testing::ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(newDocument(&source, nullptr), 0);
        ASSERT_EQ(newDocument(&target, nullptr), 0);
        Sketch* tool = newSketch(nullptr);
        {
            // The construction helpers take no sketch argument, so `tool` has to be the current
            // sketch while they run; the inner block ends that before the tool is inserted.
            CurrentSketchScope scope(tool);
            std::vector<GObj*> objects = {testing::freePointInSketch(0, 0), testing::freePointInSketch(10, 0)};
            // The givens below refer to the points by index, so the segment goes after them and
            // they stay at 0 and 1.
            objects.push_back(testing::constructInSketch(constraint::Segment, {objects[0], objects[1]}));
            const std::vector<ToolGivenGenus> givens = {{objects[0], genus::Point}, {objects[1], genus::Point}};
            ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
            setSketchName(u"Side & Ends", tool);
        }
        ASSERT_EQ(insertPage(tool, source, kToolList, nullptr), 0);
    }
    void TearDown() override {
        freeDocument(source);
        freeDocument(target);
        ShellTest::TearDown();
    }
    DocumentRecord* source = nullptr;
    DocumentRecord* target = nullptr;
};

TEST_F(CustomToolPopupTest, TheCopyPopUpCopiesTheChosenToolIntoTheTarget) {
    ToolMenuInputs inputs;
    inputs.mode = kToolMenuCopy;
    // The title has a lower-case name and an extension; the submenu is expected to read "Shapes".
    inputs.others = {{.title = u"shapes.vqd", .list = &source->tools, .tools = &source->tools}};
    const ToolMenuBuild build = buildCustomToolMenu(inputs, kCustomToolMenuFirstId);

    QMenu menu;
    fillCustomToolMenu(&menu, build);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("-- From Other Document --"));
    QMenu* submenu = menu.actions()[1]->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Shapes"));
    ASSERT_EQ(submenu->actions().size(), 1);
    QAction* item = submenu->actions()[0];
    // Qt takes a single '&' in action text as a mnemonic mark, so a literal one has to be doubled.
    EXPECT_EQ(item->text(), QStringLiteral("Side && Ends")) << "the '&' shows as itself";
    EXPECT_EQ(item->data().toInt(), kCustomToolMenuFirstId);

    // The action holds only a number; `build` gives it meaning, and `target` receives the copy.
    EXPECT_EQ(onCustomToolMenuChoice(item->data().toInt(), build, kToolMenuCopy, target, false), 1);
    ASSERT_EQ(target->tools.size(), 1u);
    const ToolElement& copied = target->tools[0];
    ASSERT_NE(copied.sketch, nullptr);
    EXPECT_NE(copied.sketch, source->tools[0].sketch) << "a copy of its own";
    EXPECT_EQ(toolNameText(*copied.sketch), u"Side & Ends");
    EXPECT_EQ(toolGivenList(*copied.sketch).size(), 2u);
    EXPECT_NE(copied.flags & 0x02, 0);
    // Copying leaves the source list with its one tool.
    EXPECT_EQ(source->tools.size(), 1u);
}

}  // namespace
}  // namespace trellion
