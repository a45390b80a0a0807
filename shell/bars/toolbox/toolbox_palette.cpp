/*
 * Finds a tool by walking the slots in order. A plain slot that matches still fills both outputs
 * but answers false, and with no match the outputs stay untouched, so a caller must preset them to
 * tell the two apart.
 */
#include "shell/bars/toolbox/toolbox_palette.h"

namespace trellion {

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

}  // namespace trellion
