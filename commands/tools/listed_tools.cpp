/*
 * Maintains one shared reference to the listed tool that was chosen last: its list, its index
 * there and its sketch. Choosing a tool drops the old reference, holds the new entry through its
 * busy count and activates the tool. Whatever removes an entry or gives up a list has to come
 * through here first, so that neither the reference nor the tool in use outlives the sketch it
 * points to. Creating a tool builds it from the selection, clears away a tool of the same name and
 * appends the new one.
 */
#include "commands/tools/listed_tools.h"

#include <new>

#include "commands/tools/tool_list_editing.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/current_tool.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_building.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {
namespace {

constexpr std::u16string_view kNewToolNamePrefix = u"Tool #";

ToolEntries* referencedList() {
    return static_cast<ToolEntries*>(lastCustomTool().list);
}

// The index is checked against the list's present size, so a reference that no longer fits yields
// null.
ToolElement* referencedEntry() {
    ToolEntries* list = referencedList();
    const int index = lastCustomTool().index;
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size())) {
        return nullptr;
    }
    return &(*list)[static_cast<std::size_t>(index)];
}

// The reference lets go of its entry's use count and names nothing. A tool
// held past its document's end is freed by its last release; its list is
// gone and is not looked at.
void dropReference() {
    const LastCustomTool last = lastCustomTool();
    if (last.tool != nullptr) {
        // A sketch comes back only when it is now this function's to free; otherwise the tool
        // lives on with its other holders.
        if (Sketch* freed = releaseToolHold(static_cast<ToolEntries*>(last.list), last.tool)) {
            // The tool in use must change before the sketch is freed, or the current tool would
            // point to freed memory.
            if (currentCustomTool() == freed) {
                selectDefaultTool();
            }
            freeToolSketch(freed);
        }
    } else if (ToolElement* entry = referencedEntry(); entry != nullptr && entry->busy > 0) {
        --entry->busy;
    }
    setLastCustomTool({});
}

// Being in a list is not enough: the custom tool must also be the tool in use, and entries are
// matched by sketch, not by index.
bool toolInUseFrom(const ToolEntries& list) {
    if (currentToolId() != tool::CustomInUse || currentCustomTool() == nullptr) {
        return false;
    }
    for (const ToolElement& entry : list) {
        if (entry.sketch == currentCustomTool()) {
            return true;
        }
    }
    return false;
}

}  // namespace

int chooseListedTool(ToolEntries* list, int index, DocumentRecord* owner) {
    // The old reference goes before the new entry is checked, so a failed choice leaves nothing
    // referenced. Choosing the held entry again gives its use back before taking it anew.
    dropReference();
    if (list == nullptr || index < 0 || index >= static_cast<int>(list->size()) ||
        (*list)[static_cast<std::size_t>(index)].sketch == nullptr) {
        alertError(kResultToolUnavailable, 0);
        return 0;
    }
    ToolElement& entry = (*list)[static_cast<std::size_t>(index)];
    ++entry.busy;
    setLastCustomTool({.list = list, .index = index, .tool = entry.sketch});
    Sketch* tool = entry.sketch;
    if (!activateCustomTool(tool)) {
        return 0;
    }
    setCurrentTool(owner, tool);
    return 1;
}

void releaseCurrentToolEntry(ToolEntries* list) {
    if (list == nullptr) {
        return;
    }
    // This is read before dropReference, which may itself switch to the default tool and so change
    // the answer.
    const bool inUse = toolInUseFrom(*list);
    if (referencedList() == list) {
        dropReference();
    }
    if (inUse) {
        leaveCustomToolIfActive();
        // Leaving the custom tool may not have changed the tool id, so it is tested again before
        // falling back to the default tool.
        if (currentToolId() == tool::CustomInUse) {
            selectDefaultTool();
        }
    }
}

void removeToolEntryKeepCurrent(DocumentRecord* document, int index) {
    if (document == nullptr || index < 0 || index >= static_cast<int>(document->tools.size())) {
        return;
    }
    ToolEntries* list = &document->tools;
    const LastCustomTool last = lastCustomTool();
    if (last.list == list && last.index == index) {
        dropReference();
    } else if (last.list == list && last.index > index) {
        // Entries behind the removed one move down by one: with the reference at 5, removing 2
        // makes it 4. The busy count sits in the entry and moves with it, so no use is released.
        setLastCustomTool({.list = list, .index = last.index - 1, .tool = last.tool});
    }
    Sketch* tool = (*list)[static_cast<std::size_t>(index)].sketch;
    if (tool != nullptr && tool == currentCustomTool()) {
        leaveCustomToolIfActive();
        if (currentToolId() == tool::CustomInUse) {
            selectDefaultTool();
        }
    }
    // The entry leaves the list before its sketch is freed, so the list never holds a pointer to a
    // freed tool.
    list->erase(list->begin() + index);
    freeToolSketch(tool);
}

std::u16string defaultNewToolName(const DocumentRecord* document) {
    // Numbers are tried upwards, so gaps are filled: with "Tool #1" and "Tool #3" present the
    // result is "Tool #2".
    for (int n = 1;; ++n) {
        std::u16string name(kNewToolNamePrefix);
        for (const char c : std::to_string(n)) {
            name.push_back(static_cast<char16_t>(c));
        }
        if (findToolByName(document, name) < 0) {
            return name;
        }
    }
}

int createNewTool() {
    Sketch* front = frontSketch();
    DocumentRecord* document = front != nullptr ? front->document : nullptr;
    if (document == nullptr) {
        return kResultNothingToBuild;
    }
    // The list is grown before the tool is built, so a failure here leaves no finished tool to
    // dispose of.
    if (const VqdErrTag grown = growDocumentList(kToolList, document); isErrorCode(grown)) {
        alertError(grown, 0);
        return grown;
    }
    Sketch* tool = nullptr;
    const int code = buildToolFromSelection(&tool);
    if (code != 0) {
        // Nothing to build was said already; a cancelled name says nothing.
        if (code != kResultNothingToBuild) {
            alertError(code, 0);
        }
        return code;
    }
    // A tool of the same name gives way to the new one.
    if (const int existing = findToolByName(document, toolNameText(*tool)); existing >= 0) {
        // The state is taken before the removal, which can change what the Script View shows.
        const ScriptToolState shown = scriptToolState();
        removeToolEntryKeepCurrent(document, existing);
        // The Script View keeps showing the new tool.
        if (shown.currentTool == tool) {
            setCurrentTool(document, tool);
        }
    }
    try {
        document->tools.push_back({.sketch = tool});
    } catch (const std::bad_alloc&) {
        // The list did not take the tool, so it is freed here.
        freeToolSketch(tool);
        alertError(kResultOutOfMemory, 0);
        return kResultOutOfMemory;
    }
    document->hasToolList = true;
    setDocumentModified(document, true);
    return 0;
}

}  // namespace trellion
