// The Custom Tool menu as a table of rows: the fixed tool commands and every
// tool the program knows (the front document's, the other open documents'
// and the tool folder's), with the entries that say what each command id
// stands for. The shell turns the rows into a pop-up menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/open_document/document_record.h"

namespace trellion {

// 0 the Custom Tool menu; 2 the same with Alt held (each tool shows how
// often it applies to the selection); 1 the copy pop-up of Document Options.
inline constexpr int kToolMenuPlain = 0;
inline constexpr int kToolMenuCopy = 1;
inline constexpr int kToolMenuApply = 2;
inline constexpr int kCustomToolMenuFirstId = 3000;

// Codes of the fixed commands.
inline constexpr int kChooseToolFolderCode = 0;
inline constexpr int kForgetToolFolderCode = 1;
inline constexpr int kCreateNewToolCode = 2;
inline constexpr int kToolOptionsCode = 3;
inline constexpr int kScriptViewCode = 4;

// One command: a tool of a list, or (list none) a fixed command's code.
struct ToolMenuEntry {
    int id = 0;
    const void* list = nullptr;
    int index = 0;
};

inline constexpr int kMenuRowItem = 0;
inline constexpr int kMenuRowSeparator = 1;
inline constexpr int kMenuRowSubmenu = 2;     // the rows up to its end go into it
inline constexpr int kMenuRowSubmenuEnd = 3;

struct ToolMenuRow {
    int kind = kMenuRowItem;
    std::u16string text;  // '&' doubled, so that it shows as it is
    bool enabled = true;
    bool checked = false;
    int id = 0;           // items only
};

// The tools of one document.
struct ToolMenuSource {
    std::u16string title;
    const void* list = nullptr;  // what the entries name
    const std::vector<ToolElement>* tools = nullptr;
};

struct ToolMenuInputs {
    int mode = kToolMenuPlain;
    bool shiftHeld = false;
    bool frontSketch = false;
    bool frontSelection = false;
    bool scriptViewShown = false;
    ToolMenuSource front;                 // its title unused
    std::vector<ToolMenuSource> others;   // titles as the documents carry them
    std::vector<ToolMenuSource> folder;   // titles already cut
    const void* lastList = nullptr;       // the last chosen custom tool
    int lastIndex = -1;
};

struct ToolMenuBuild {
    std::vector<ToolMenuRow> rows;
    std::vector<ToolMenuEntry> entries;
};

// Builds the rows, numbering commands from `firstId`.
ToolMenuBuild buildCustomToolMenu(const ToolMenuInputs& inputs, int firstId);
// Whether any tool is offered: the front document's (mode 0 only), another
// open document's or the tool folder's.
bool anyToolsAvailable(const ToolMenuInputs& inputs);
// The entry of a command id; null when none.
const ToolMenuEntry* findToolMenuEntry(const ToolMenuBuild& build, int id);

// A document title as a submenu: 39 characters at most, the first letter
// in upper case, a trailing ".vqd" (any case) removed, cut to 35.
std::u16string toolMenuDocumentTitle(std::u16string_view title);
// Every '&' doubled, at most 255 characters.
std::u16string escapeMenuText(std::u16string_view text);

}  // namespace trellion
