// The Custom Tool menu as a pop-up: built from the program's documents and
// the tool folder, shown at the Custom Tool button, and what its commands
// do. Ids start at 3000 and travel in each action's data.
#pragma once

#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "interact/tools/custom_tool_menu.h"

class QAction;
class QMenu;

namespace trellion {

struct DocumentRecord;

struct OpenToolDocument {
    DocumentRecord* record = nullptr;
    std::u16string title;
};

struct CustomToolPopupHooks {
    // The open documents in the program's order.
    std::function<std::vector<OpenToolDocument>()> documents;
    // Choose Tool Folder… (its picker belongs to the dialogs).
    std::function<void()> chooseToolFolder;
    // How the menu is shown; answers the chosen action (replaceable in tests).
    std::function<QAction*(QMenu* menu, QPoint at)> execMenu;
};
CustomToolPopupHooks& customToolPopupHooks();

// What the menu lists now, in `mode`, with Shift held or not.
ToolMenuInputs customToolMenuInputs(int mode, bool shift);
// The rows as actions (submenus for documents), ids in the actions' data.
void fillCustomToolMenu(QMenu* menu, const ToolMenuBuild& build);
// Carries out command `id`; 1 when a tool became current, or in the copy
// pop-up was copied into `target`'s tools (flagged as changed).
int onCustomToolMenuChoice(int id, const ToolMenuBuild& build, int mode, DocumentRecord* target, bool shift);
// Builds, shows and carries out the menu at `at` (screen); Alt applies the
// tools to the selection, Shift offers Forget Tool Folder. 0 when nothing
// was chosen.
int showCustomToolPopup(QPoint at, bool shift, bool alt);

// The Custom Tool button without its menu: the last chosen custom tool is
// chosen again (the default tool when it cannot be). False when there is
// none to choose.
bool hasRememberedCustomTool();
bool chooseLastCustomTool();

// Forget Tool Folder and a new folder: a pending tool action ends, the
// folder's tools go and the folder is scanned again.
void rescanToolFolder(bool showSummary);

void installCustomToolPopup();
void removeCustomToolPopup();

}  // namespace trellion
