/*
 * Shows the custom tool menu and carries out the choice: selecting a tool, applying it to the
 * selection, copying it to a document or running a fixed command. showCustomToolPopup gathers the
 * tool lists, has the rows built, runs the menu and passes the chosen id to onCustomToolMenuChoice
 * together with the same build, since the id has meaning only there. Menu entries and the
 * remembered last tool refer to a live list by address and to a tool by index. A remembered
 * address is therefore compared with the lists known now before it is used.
 */
#include "shell/bars/toolbox/custom_tool_popup.h"

#include <QAction>
#include <QMenu>
#include <new>

#include "commands/pages/document_options_run.h"
#include "commands/tools/listed_tools.h"
#include "core/alerts/alerts.h"
#include "core/hooks/hook_tables.h"
#include "core/result_codes.h"
#include "interact/copy/tool_paste.h"
#include "interact/interact_services.h"
#include "interact/interact_state.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_folder.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "interact/tools/tool_sketch_copy.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr std::int32_t kConstructAction = 1;
constexpr std::int32_t kNoUndoNoun = -2;
// A tool entry changed since its document was read or saved.
constexpr std::uint8_t kToolEntryChanged = 0x02;

// The address of the entries also serves as the list's identity: it comes back in the chosen menu
// entry and is cast to ToolEntries again.
ToolMenuSource sourceOf(std::u16string title, ToolEntries* entries) {
    return {.title = std::move(title), .list = entries, .tools = entries};
}

// The open document whose tools the list is, or none.
DocumentRecord* documentOfToolList(const void* list) {
    // The front document is tried first, so its list is found even when no documents hook is set.
    if (DocumentRecord* front = frontDocument(); front != nullptr && list == &front->tools) return front;
    if (customToolPopupHooks().documents) {
        for (const OpenToolDocument& document : customToolPopupHooks().documents())
            if (document.record != nullptr && list == &document.record->tools) return document.record;
    }
    return nullptr;
}

// Every list a tool may be chosen from now: a remembered list that is none
// of them belonged to a document that has gone.
bool knownToolList(const void* list) {
    if (documentOfToolList(list) != nullptr) return true;
    for (const ToolFolderDocument& document : toolFolderTools())
        if (document.tools != nullptr && list == &document.tools->entries) return true;
    return false;
}

QString qtext(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

void selectCustomToolButton() {
    PalettePosition at;
    if (findPaletteTool(tool::CustomButton, 0, &at)) selectPaletteToolLocked(at.group, at.member);
}

// Alt: the tool is applied to the selection at once, held while it works.
void applyListedTool(ToolEntries* list, int index) {
    // The index comes from a menu built earlier, so it is checked against the list as it is now.
    if (index < 0 || index >= static_cast<int>(list->size())) return;
    Sketch* tool = (*list)[static_cast<std::size_t>(index)].sketch;
    Sketch* front = frontSketch();
    if (tool == nullptr || front == nullptr) return;
    // Counts a hold on the tool while it is applied; the releaseToolHold at the end must match it,
    // so no return may come between them.
    ++(*list)[static_cast<std::size_t>(index)].busy;
    std::u16string name = toolNameText(*tool);
    {
        CurrentSketchScope scope(front);
        const UndoRecordHeader header{kConstructAction, kNoUndoNoun, name};
        // A negative result is an error code with its sign turned, so -5 is reported as 5.
        if (const int made = applyToolToSelection(tool, header); made < 0) alertError(-made, 0);
    }
    // The document may have closed while the tool worked: then the tool's
    // last release frees it.
    if (Sketch* freed = releaseToolHold(list, tool)) freeToolSketch(freed);
}

// The copy pop-up: an independent copy joins the target's tools.
int copyListedTool(ToolEntries* list, int index, DocumentRecord* target) {
    // Returns 1 when the copy has joined the target and 0 otherwise; the caller passes this on as
    // its own result.
    if (target == nullptr || index < 0 || index >= static_cast<int>(list->size())) return 0;
    Sketch* tool = (*list)[static_cast<std::size_t>(index)].sketch;
    if (tool == nullptr) {
        alertError(kResultToolUnavailable, 0);
        return 0;
    }
    Sketch* copy = nullptr;
    const VqdErrTag code = copyToolSketch(tool, &copy);
    if (isErrorCode(code) || copy == nullptr) {
        // A copy that reports no code yet yields no sketch is reported as out of memory.
        alertError(code != 0 ? code : kResultOutOfMemory, 0);
        return 0;
    }
    // A warning of the copy is said; the copy stands.
    if (code != 0) alertError(code, 0);
    // Until push_back succeeds the copy belongs to this function, so a failed allocation must free
    // it here; afterwards the list holds it.
    try {
        // Growing the list may move its entries, so no reference into the target's tools may be
        // kept across this line.
        target->tools.push_back({.sketch = copy, .busy = 0, .flags = kToolEntryChanged});
    } catch (const std::bad_alloc&) {
        freeToolSketch(copy);
        alertError(kResultOutOfMemory, 0);
        return 0;
    }
    target->hasToolList = true;
    return 1;
}

void runFixedCommand(int code) {
    switch (code) {
        case kChooseToolFolderCode:
            if (customToolPopupHooks().chooseToolFolder) customToolPopupHooks().chooseToolFolder();
            break;
        case kForgetToolFolderCode:
            // The folder is cleared before the rescan, which drops the loaded folder tools and
            // starts a new scan at once.
            globalPreferences().toolFolder.fill('\0');
            rescanToolFolder(true);
            break;
        case kCreateNewToolCode: createNewTool(); break;
        case kScriptViewCode: showScriptView(!isScriptViewShown()); break;
        case kToolOptionsCode: runDocumentOptions(0); break;
        default: break;
    }
}

}  // namespace

CustomToolPopupHooks& customToolPopupHooks() {
    static CustomToolPopupHooks hooks;
    return hooks;
}
TRELLION_HOOK_TABLE(CustomToolPopupHooks, customToolPopupHooks())

ToolMenuInputs customToolMenuInputs(int mode, bool shift) {
    ToolMenuInputs inputs;
    inputs.mode = mode;
    inputs.shiftHeld = shift;
    Sketch* front = frontSketch();
    // With a front sketch its own document counts as the front one; without a sketch the front
    // document is used.
    DocumentRecord* document = front != nullptr ? front->document : frontDocument();
    inputs.frontSketch = front != nullptr;
    inputs.frontSelection = front != nullptr && front->firstSelected != nullptr;
    inputs.scriptViewShown = isScriptViewShown();
    if (document != nullptr) inputs.front = sourceOf({}, &document->tools);
    if (customToolPopupHooks().documents) {
        // The document already given as the front source is left out, or its tools would be listed
        // twice.
        for (const OpenToolDocument& other : customToolPopupHooks().documents())
            if (other.record != nullptr && other.record != document)
                inputs.others.push_back(sourceOf(other.title, &other.record->tools));
    }
    for (const ToolFolderDocument& folder : toolFolderTools())
        if (folder.tools != nullptr) inputs.folder.push_back(sourceOf(folder.title, &folder.tools->entries));
    const LastCustomTool last = lastCustomTool();
    inputs.lastList = last.list;
    inputs.lastIndex = last.index;
    return inputs;
}

void fillCustomToolMenu(QMenu* menu, const ToolMenuBuild& build) {
    QMenu* into = menu;
    for (const ToolMenuRow& row : build.rows) {
        switch (row.kind) {
            case kMenuRowSeparator: into->addSeparator(); break;
            case kMenuRowSubmenu: into = into->addMenu(qtext(row.text)); break;
            // The end of a submenu goes back to the top menu and not to a parent, so the rows may
            // nest one level deep.
            case kMenuRowSubmenuEnd: into = menu; break;
            default: {
                QAction* action = into->addAction(qtext(row.text));
                action->setEnabled(row.enabled);
                if (row.checked) {
                    action->setCheckable(true);
                    action->setChecked(true);
                }
                // A row with id 0 carries no data, and showCustomToolPopup takes a choice without
                // data as none.
                if (row.id != 0) action->setData(row.id);
            }
        }
    }
}

// Returns 1 when a tool was selected or a copy was made, and 0 for the rest, including fixed
// commands and tools applied at once.
int onCustomToolMenuChoice(int id, const ToolMenuBuild& build, int mode, DocumentRecord* target, bool shift) {
    const ToolMenuEntry* entry = findToolMenuEntry(build, id);
    if (entry == nullptr) return 0;
    // An entry without a list is a fixed command, and its index is then the command's code; copy
    // mode ignores these.
    if (entry->list == nullptr) {
        if (mode != kToolMenuCopy) runFixedCommand(entry->index);
        return 0;
    }
    // The menu's lists are the documents' own; the entry names one of them.
    auto* list = static_cast<ToolEntries*>(const_cast<void*>(entry->list));
    if (mode == kToolMenuApply) {
        applyListedTool(list, entry->index);
        return 0;
    }
    if (mode == kToolMenuCopy) return copyListedTool(list, entry->index, target);
    selectCustomToolButton();
    // The custom tool button is already selected here, so if the tool cannot be chosen the default
    // tool is selected instead.
    if (chooseListedTool(list, entry->index, documentOfToolList(list)) == 0) {
        selectDefaultTool();
        return 0;
    }
    // Shift opens the Script View if it is hidden but does not close one that is shown, unlike the
    // menu's own command, which toggles it.
    if (shift && !isScriptViewShown()) showScriptView(true);
    return 1;
}

int showCustomToolPopup(QPoint at, bool shift, bool alt) {
    const int mode = alt ? kToolMenuApply : kToolMenuPlain;
    ToolMenuBuild build;
    {
        // The Alt counts are of the front sketch's selection.
        CurrentSketchScope scope(frontSketch());
        build = buildCustomToolMenu(customToolMenuInputs(mode, shift), kCustomToolMenuFirstId);
    }
    // Tool Options opens Document Options, which a program without its
    // dialogs lacks.
    if (documentOptionsDialogRunner() == nullptr) {
        for (const ToolMenuEntry& entry : build.entries) {
            // The code is held in the entry and the enabled flag in the row, so the two are
            // matched by id.
            if (entry.list != nullptr || entry.index != kToolOptionsCode) continue;
            for (ToolMenuRow& row : build.rows)
                if (row.id == entry.id) row.enabled = false;
        }
    }
    QMenu menu;
    menu.setObjectName(QStringLiteral("CustomToolMenu"));
    fillCustomToolMenu(&menu, build);
    const auto& exec = customToolPopupHooks().execMenu;
    // The hook, when set, runs the menu in place of QMenu::exec and must return the chosen action,
    // or null for none.
    QAction* chosen = exec ? exec(&menu, at) : menu.exec(at);
    if (chosen == nullptr || !chosen->data().isValid()) return 0;
    return onCustomToolMenuChoice(chosen->data().toInt(), build, mode, frontDocument(), shift);
}

bool hasRememberedCustomTool() {
    const LastCustomTool last = lastCustomTool();
    if (last.list == nullptr) return false;
    // An unknown list is compared by address and never read, since it may have been freed with its
    // document.
    if (knownToolList(last.list)) return true;
    // Its list is gone: a tool held past its document's end is let go of.
    if (Sketch* freed = releaseToolHold(nullptr, last.tool)) {
        // The tool is deselected before it is freed, so that the current tool does not point at a
        // freed sketch.
        if (currentCustomTool() == freed) selectDefaultTool();
        freeToolSketch(freed);
    }
    // Forgetting the address also keeps a new list that happens to get the same one from passing
    // for the old.
    setLastCustomTool({});
    return false;
}

bool chooseLastCustomTool() {
    // This check may clear the remembered tool, so the tool is read after it.
    if (!hasRememberedCustomTool()) return false;
    const LastCustomTool last = lastCustomTool();
    selectCustomToolButton();
    if (chooseListedTool(static_cast<ToolEntries*>(last.list), last.index, documentOfToolList(last.list)) == 0)
        selectDefaultTool();
    // True means that a remembered tool was found, even if choosing it failed and the default tool
    // was selected.
    return true;
}

void rescanToolFolder(bool showSummary) {
    {
        CurrentSketchScope scope(frontSketch());
        // A tool action under way may be using a folder tool, so it is ended before those tools
        // are freed below.
        if (auto end = interactServices().endActiveMode) end(active_mode::ToolAction);
    }
    freeToolFolderTools();
    startToolFolderScan(showSummary);
}

void installCustomToolPopup() {
    interactServices().chooseLastCustomTool = chooseLastCustomTool;
    customToolPopupHooks().execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
}

void removeCustomToolPopup() {
    // The service is cleared only while it still holds this function, so a replacement set by
    // other code stays in place.
    if (interactServices().chooseLastCustomTool == chooseLastCustomTool)
        interactServices().chooseLastCustomTool = nullptr;
    customToolPopupHooks().documents = nullptr;
    customToolPopupHooks().execMenu = nullptr;
}

}  // namespace trellion
