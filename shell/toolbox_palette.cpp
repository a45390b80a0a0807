/*
 * Keeps the toolbox's slots and turns a chosen slot and member into the current tool. Slots and
 * members are numbered from 1 outside and from 0 in the vectors. A group slot remembers the member
 * last chosen, and a change of tool is announced later, from the event loop.
 */
#include "shell/toolbox_palette.h"

#include <QMetaObject>

#include "interact/pointer_tracking.h"

namespace trellion {

// True is for a member of a group only. In the default palette tool 7 gives slot 4, member 2 and
// true; tool 4 gives slot 2, member 0 and false. An unknown tool leaves both outputs untouched.
bool findToolSlot(const std::vector<ToolboxSlot>& entries, int tool, int* slot, int* member) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ToolboxSlot& entry = entries[i];
        for (std::size_t m = 0; m < entry.members.size(); ++m) {
            if (entry.members[m] == tool) {
                *slot = static_cast<int>(i) + 1;
                *member = static_cast<int>(m) + 1;
                return true;
            }
        }
        if (entry.members.empty() && entry.tool == tool) {
            *slot = static_cast<int>(i) + 1;
            *member = 0;
            return false;
        }
    }
    return false;
}

DefaultToolboxPalette::DefaultToolboxPalette() {
    // Information, Marker and the Custom Tool stay disabled until the program has them.
    entries_ = {
        {1, {1, 2, 3}}, {4, {}},  {5, {}},  {6, {6, 7, 8}}, {11, {11, 10, 9}},
        {13, {}},       {17, {}, false}, {12, {}, false}, {14, {}, false},
    };
}

int DefaultToolboxPalette::currentTool() const {
    return currentToolId();
}

// Member 0 takes the group's remembered tool: after member 2 of slot 4 it is 7 again.
void DefaultToolboxPalette::selectSlot(int slot, int member) {
    if (slot < 1 || slot > static_cast<int>(entries_.size())) return;
    ToolboxSlot& entry = entries_[static_cast<std::size_t>(slot - 1)];
    if (!entry.enabled) return;
    int tool = entry.tool;
    if (entry.isGroup() && member >= 1 && member <= static_cast<int>(entry.members.size())) {
        tool = entry.members[static_cast<std::size_t>(member - 1)];
        entry.tool = tool;
    }
    if (tool == currentToolId()) return;
    setCurrentToolId(tool);
    if (currentToolChanged) {
        // As a queued message, so the Toolbox updates after the press that chose the tool.
        QMetaObject::invokeMethod(&queue_, [this] {
            // Tested again because the callback may have been cleared while the message waited.
            if (currentToolChanged) currentToolChanged();
        }, Qt::QueuedConnection);
    }
}

}  // namespace trellion
