// "Example Tools.vqd" as the build writes it: a document whose tools a tool
// folder lends, each with the givens its construction needs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "commands/tools/example_tools.h"
#include "interact/tools/tool_folder.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

class ExampleToolsTest : public EngineTest {};

TEST_F(ExampleToolsTest, TheDocumentLendsItsToolsToAToolFolder) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::u16string path = folder.filePath(QStringLiteral("Example Tools.vqd")).toStdU16String();
    // The writer returns 0 on success. Without the file there is nothing to lend, so the test
    // stops here.
    ASSERT_EQ(writeExampleToolsDocument(path), 0);

    // The title is the file name without its extension: "Example Tools.vqd" becomes "Example
    // Tools".
    addToolFolderDocument(path, toolFolderDocumentTitle(u"Example Tools.vqd"));
    ASSERT_EQ(toolFolderTools().size(), 1u);
    EXPECT_EQ(toolFolderTools()[0].title, u"Example Tools");
    struct Tool {
        std::u16string name;
        std::size_t givens;
    };
    // Names and given counts are copied out first, so a wrong number of tools is reported before
    // the loop below indexes three of them.
    std::vector<Tool> tools;
    for (const ToolElement& entry : toolFolderTools()[0].tools->entries)
        tools.push_back({toolNameText(*entry.sketch), toolGivenList(*entry.sketch).size()});
    ASSERT_EQ(tools.size(), 3u);
    const Tool expected[] = {{u"Midpoint", 2}, {u"Circle by Center and Point", 2}, {u"Triangle", 3}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(tools[i].name, expected[i].name) << i;
        EXPECT_EQ(tools[i].givens, expected[i].givens) << i;
    }
    // The lent tools sit in a list outside this test object, so they are freed by hand, after the
    // last look at them.
    freeToolFolderTools();
}

}  // namespace
}  // namespace trellion::testing
