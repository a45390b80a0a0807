/*
 * Reads the palette's numbered entries into Toolbox slots and turns a slot and member choice back
 * into a palette selection. Row 0 is the top row, and row n holds the members of top-row entry n,
 * so both reading and choosing count from 1.
 */
#include "shell/bars/toolbox/engine_toolbox_palette.h"

#include "interact/pointer/pointer_tracking.h"
#include "interact/toolbox/tool_palette.h"

namespace trellion {

EngineToolboxPalette::EngineToolboxPalette(ToolboxSignal* signal) : signal_(signal) {
    signal_->paletteChanged = [this] {
        if (currentToolChanged) currentToolChanged();
    };
}

EngineToolboxPalette::~EngineToolboxPalette() {
    // The handler captures this object, so it must go first; the guarded pointer is null when the
    // signal died earlier.
    if (signal_) signal_->paletteChanged = nullptr;
}

std::vector<ToolboxSlot> EngineToolboxPalette::entries() const {
    std::vector<ToolboxSlot> row;
    PaletteEntryInfo entry;
    for (int n = 1; getPaletteEntry(n, 0, &entry); ++n) {
        ToolboxSlot slot;
        slot.tool = entry.tool;
        // Members keep the palette's order, so a member's place is its
        // position in the group.
        PaletteEntryInfo member;
        for (int m = 1; getPaletteEntry(m, n, &member); ++m) slot.members.push_back(member.tool);
        slot.enabled = true;
        row.push_back(std::move(slot));
    }
    return row;
}

int EngineToolboxPalette::currentTool() const {
    return currentToolId();
}

void EngineToolboxPalette::selectSlot(int slot, int member) {
    PaletteEntryInfo entry;
    if (!getPaletteEntry(slot, 0, &entry)) return;
    PaletteEntryInfo chosen;
    // Without a valid member the slot's own top-row entry is chosen: slot 4, member 2 selects (4,
    // 2), slot 4, member 0 selects (0, 4).
    const bool inGroup = member >= 1 && getPaletteEntry(member, slot, &chosen);
    if (inGroup)
        selectPaletteToolLocked(slot, member);
    else
        selectPaletteToolLocked(0, slot);
}

}  // namespace trellion
