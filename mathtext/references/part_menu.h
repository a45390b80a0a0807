// The menu of an object's parts that a caption may show: one row per part,
// each its menu name followed by the part's text as it would appear. The
// shell shows the menu through the chooser it installs (tests install their
// own), so the engine never opens a window of its own.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "mathtext/tree/mfs_node.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

struct GObj;
struct PartRow;

struct PartMenu {
    const GObj* target = nullptr;
    const PartRow* rows = nullptr;
    MfsNode* const* items = nullptr;  // laid out; owned by the menu
    int count = 0;
    int defaultIndex = 0;  // checked, and placed under the pointer
    // Where the menu's top-left goes: the pointer moved up by the heights
    // of the items above the default and half its own.
    Point16 origin{};
};

// The chosen row, or -1 when the menu was dismissed.
using PartMenuChooser = int (*)(const PartMenu& menu);
void setPartMenuChooser(PartMenuChooser chooser);

// Row n of the target's menu: its name, then its text. Null when memory runs
// out or there is no such row.
MfsNode* objectPartTextMfs(int n, const GObj* target);
// The part chosen from the target's menu; -1 when it offers fewer than two
// parts, nothing was chosen or memory ran out. The items are laid out in the
// context to place the menu.
std::int32_t popupPartMenu(const GObj* target, Point16 point, const DrawContext& context);

}  // namespace trellion
