// What the Toolbox mirrors: the palette's top row (a plain tool or a group of
// tools per slot), the current tool and choosing one. The engine's palette
// answers through this (shell/bars/toolbox/engine_toolbox_palette.h).
#pragma once

#include <functional>
#include <vector>

namespace trellion {

struct ToolboxSlot {
    int tool = 0;              // the slot's tool, or for a group its shown member
    std::vector<int> members;  // a group's enabled members in order; empty for a plain tool
    bool enabled = true;
    bool isGroup() const { return !members.empty(); }
};

class ToolboxPalette {
  public:
    virtual ~ToolboxPalette() = default;
    virtual std::vector<ToolboxSlot> entries() const = 0;
    virtual int currentTool() const = 0;
    // Makes member `member` (from 1; 0 for a plain slot) of slot `slot` (from 1) current.
    virtual void selectSlot(int slot, int member) = 0;
    // Called (queued) whenever the current tool changes.
    std::function<void()> currentToolChanged;
};

// The slot (from 1) whose tool or group holds `tool`, and the member (0 for a
// plain slot); true only when the slot is a group that lists the tool.
bool findToolSlot(const std::vector<ToolboxSlot>& entries, int tool, int* slot, int* member);

}  // namespace trellion
