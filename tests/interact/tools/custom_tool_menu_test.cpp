// The Custom Tool menu's rows: the fixed commands and their states, section
// headers that show only over something, document submenus and their
// titles, '&' shown as itself, the copy pop-up's own headers and its
// "No Tools Available".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "custom_tool_fixture.h"
#include "interact/tools/custom_tool_menu.h"
#include "model/sketch/sketch.h"

namespace trellion::testing {
namespace {

// Checks the rows of the Custom Tool menu by flattening a whole build to strings and comparing it
// with a list written out in the test. A test fills a ToolMenuInputs, builds, then changes fields
// of the same inputs and builds again, so each later list shows the effect of those changes. The
// inputs hold addresses of the tool lists, and entries found by id give the same addresses back,
// so the vectors must outlive the builds. Title trimming and '&' doubling are also checked
// directly, without a menu.
class CustomToolMenuTest : public CustomToolTest {
  protected:
    // The tool comes from handMadeTool, so the fixture frees it in TearDown; the element merely
    // points at it.
    ToolElement named(const char16_t* name) {
        Sketch* tool = handMadeTool({genus::Point});
        EXPECT_EQ(setSketchName(name, tool), 0);
        return {.sketch = tool};
    }
    // The texts here are all within the basic plane.
    static std::string utf8(const std::u16string& text) {
        // Encodes unit by unit. The '…' of the menu texts, 0x2026, takes the last branch and
        // becomes E2 80 A6. A surrogate pair would be encoded as two separate units, which is not
        // valid UTF-8, hence the limit to the basic plane.
        std::string out;
        for (const char16_t unit : text) {
            if (unit < 0x80) {
                out.push_back(static_cast<char>(unit));
            } else if (unit < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
                out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
                out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
            }
        }
        return out;
    }
    // One line per row: "-" a separator, "[x]" grayed, "*" checked, "> "
    // a submenu, "<" its end.
    static std::vector<std::string> shown(const ToolMenuBuild& build) {
        std::vector<std::string> lines;
        for (const ToolMenuRow& row : build.rows) {
            const std::string text = utf8(row.text);
            switch (row.kind) {
                case kMenuRowSeparator: lines.push_back("-"); break;
                case kMenuRowSubmenu: lines.push_back("> " + text); break;
                case kMenuRowSubmenuEnd: lines.push_back("<"); break;
                default:
                    // Graying and the check mark are independent, so a row can show both. Headers
                    // arrive here too, as disabled rows.
                    lines.push_back((row.enabled ? text : "[" + text + "]") + (row.checked ? " *" : ""));
            }
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(CustomToolMenuTest, NoToolsGivesTheFixedCommandsWithoutHeaders) {
    ToolMenuInputs inputs{.frontSketch = true};
    EXPECT_EQ(shown(buildCustomToolMenu(inputs, kCustomToolMenuFirstId)),
              (Lines{"[Create New Tool…]", "[Tool Options…]", "[Show Script View]", "-",
                     "Choose Tool Folder…"}));
    // The selection enables Create New Tool and shift turns Choose into Forget. The script view
    // row changes its wording but stays gray, as there is still no tool.
    inputs.frontSelection = true;
    inputs.shiftHeld = true;
    inputs.scriptViewShown = true;
    const ToolMenuBuild build = buildCustomToolMenu(inputs, kCustomToolMenuFirstId);
    EXPECT_EQ(shown(build), (Lines{"Create New Tool…", "[Tool Options…]", "[Hide Script View]", "-",
                                   "Forget Tool Folder"}));
    // Ids count from the first; each names its fixed command.
    const std::vector<int> codes = {kCreateNewToolCode, kToolOptionsCode, kScriptViewCode,
                                    kForgetToolFolderCode};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The separator uses up no id: Forget Tool Folder, the fifth row, is 3003. A null list
        // marks a fixed command, whose index then holds the command code instead of a position.
        const ToolMenuEntry* entry = findToolMenuEntry(build, 3000 + static_cast<int>(i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->list, nullptr);
        EXPECT_EQ(entry->index, codes[i]);
    }
    EXPECT_EQ(findToolMenuEntry(build, 3004), nullptr);
}

TEST_F(CustomToolMenuTest, EveryKnownToolUnderItsHeaderWithTheLastChosenChecked) {
    const std::vector<ToolElement> front = {named(u"Mid & Point"), named(u"Bisector")};
    const std::vector<ToolElement> other = {named(u"Square")};
    const std::vector<ToolElement> none;
    // The element without a sketch still gets a row, under the fallback name "Construction".
    const std::vector<ToolElement> folder = {named(u"Hexagon"), {.sketch = nullptr}};
    // The last chosen tool is given as a list address and a position, here front[1], which puts
    // the mark on "Bisector". "Empty.vqd" has no tools and so gets no submenu.
    ToolMenuInputs inputs{.frontSketch = true,
                          .front = {.list = &front, .tools = &front},
                          .others = {{.title = u"triangles.VQD", .list = &other, .tools = &other},
                                     {.title = u"Empty.vqd", .list = &none, .tools = &none}},
                          .folder = {{.title = u"a", .list = &folder, .tools = &folder}},
                          .lastList = &front,
                          .lastIndex = 1};
    const ToolMenuBuild build = buildCustomToolMenu(inputs, kCustomToolMenuFirstId);
    EXPECT_EQ(shown(build),
              (Lines{"[Create New Tool…]", "Tool Options…", "Show Script View", "-",
                     "[-- This Document --]", "Mid && Point", "Bisector *", "-",
                     "[-- Other Documents --]", "> Triangles", "Square", "<", "-",
                     "[-- Tool Folder --]", "> a", "Hexagon", "Construction", "<", "-",
                     "Choose Tool Folder…"}));
    // Three fixed commands take 3000 to 3002 and the two front tools 3003 and 3004, so "Square" is
    // 3005. Headers, separators and submenu rows are not counted.
    const ToolMenuEntry* square = findToolMenuEntry(build, 3005);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->list, &other);
    EXPECT_EQ(square->index, 0);

    // The copy pop-up: no fixed commands, no front tools, its own headers.
    inputs.mode = kToolMenuCopy;
    // No row is checked although lastList is still set, because the front tools it refers to are
    // left out of this menu.
    EXPECT_EQ(shown(buildCustomToolMenu(inputs, 1)),
              (Lines{"[-- From Other Document --]", "> Triangles", "Square", "<", "-",
                     "[-- From Tool Folder --]", "> a", "Hexagon", "Construction", "<"}));
    inputs.others.clear();
    inputs.folder.clear();
    // The front list still holds two tools, but they do not count for the copy pop-up.
    EXPECT_EQ(shown(buildCustomToolMenu(inputs, 1)), (Lines{"[No Tools Available]"}));
}

TEST_F(CustomToolMenuTest, DocumentTitlesAndEscapedTexts) {
    struct Case {
        std::u16string title;
        std::u16string submenu;
    };
    // Titles are cut to 35 characters: one capital and 34 more of the 50 remain. The case of 36
    // and an extension gives the same length.
    const std::u16string fifty(50, u'x');
    const std::vector<Case> cases = {
        {u"Triangles.VQD", u"Triangles"},
        {u"triangles.vqd", u"Triangles"},
        {u"Notes.txt", u"Notes.txt"},
        {fifty, std::u16string(1, u'X').append(34, u'x')},
        {std::u16string(36, u'y').append(u".vqd"), std::u16string(1, u'Y').append(34, u'y')},
        {u".vqd", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolMenuDocumentTitle(c.title), c.submenu) << std::string(c.title.begin(), c.title.end());
    }
    EXPECT_EQ(escapeMenuText(u"A & B&&"), u"A && B&&&&");
    // 254 letters and one '&' make 255 units, and doubling the '&' would make 256. Both halves are
    // dropped, since a single '&' left at the end would no longer stand for itself in a menu.
    std::u16string cut(254, u'z');
    cut.push_back(u'&');
    const std::u16string escaped = escapeMenuText(cut);
    EXPECT_EQ(escaped, std::u16string(254, u'z')) << "no '&' is left alone at the cut";
}

}  // namespace
}  // namespace trellion::testing
