/*
 * Builds a target's part menu as formatted trees, lays them out and lets the installed chooser
 * pick one. popupPartMenu makes a tree for each row of the part table with objectPartTextMfs, and
 * turns the chosen row index back into a part number. It frees the trees once the chooser has
 * returned, so a chooser must not keep them. The chooser is held in the shared math text state and
 * has to be set before a menu can appear.
 */
#include "mathtext/references/part_menu.h"

#include <vector>

#include "core/text/string_groups.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/reference_nodes.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// The count is zeroed first, so a kind without a table gives 0 and the callers' range tests stop
// them from reading null rows.
const PartRow* partTable(const GObj* target, int* count) {
    *count = 0;
    const KindPartOps* ops = objectPartOps(target);
    return ops->table != nullptr ? ops->table(target, count) : nullptr;
}

}  // namespace

void setPartMenuChooser(PartMenuChooser chooser) {
    mathTextState().partMenuChooser = chooser;
}

MfsNode* objectPartTextMfs(int n, const GObj* target) {
    int count = 0;
    const PartRow* rows = partTable(target, &count);
    if (n < 0 || n >= count) {
        return nullptr;
    }
    const std::u16string_view name = groupStringView(rows[n].group, rows[n].item);
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr ||
        newMfsText(row, name.data(), static_cast<std::int32_t>(name.size())) == nullptr) {
        freeMfsTree(row);
        return nullptr;
    }
    // The text as a reference would show it, options and all.
    MfsNode* shown = newMfsNode(kMfsChoice, row, 0);
    // The choice node is already a child of the row, so freeing the row frees it as well.
    if (shown == nullptr || !refreshRefNode(target, rows[n].part, true, shown)) {
        freeMfsTree(row);
        return nullptr;
    }
    return row;
}

std::int32_t popupPartMenu(const GObj* target, Point16 point, const DrawContext& context) {
    int count = 0;
    const PartRow* rows = partTable(target, &count);
    const PartMenuChooser chooser = mathTextState().partMenuChooser;
    if (count < 2 || chooser == nullptr) {
        return -1;
    }
    std::vector<MfsNode*> items(static_cast<std::size_t>(count), nullptr);
    // The menu is shown with all its rows or not at all: the first row that fails ends the loop
    // and skips the chooser.
    bool complete = true;
    for (int i = 0; i < count && complete; ++i) {
        items[static_cast<std::size_t>(i)] = objectPartTextMfs(i, target);
        complete = items[static_cast<std::size_t>(i)] != nullptr;
        if (complete) {
            layoutMfsTree(context, items[static_cast<std::size_t>(i)]);
        }
    }
    std::int32_t chosen = -1;
    if (complete) {
        PartMenu menu;
        menu.target = target;
        menu.rows = rows;
        menu.items = items.data();
        menu.count = count;
        // The first row with kPartValue becomes the default; without one, row 0 stays the default.
        for (int i = 0; i < count; ++i) {
            if (rows[i].part == kPartValue) {
                menu.defaultIndex = i;
                break;
            }
        }
        // With item heights 20, 20 and 30 and default index 1, above is 20 + 10 = 30, so a point
        // at y 200 puts the menu's top at 170.
        int above = 0;
        for (int i = 0; i < menu.defaultIndex; ++i) {
            above += items[static_cast<std::size_t>(i)]->ascent +
                     items[static_cast<std::size_t>(i)]->descent;
        }
        const MfsNode* own = items[static_cast<std::size_t>(menu.defaultIndex)];
        above += (own->ascent + own->descent) / 2;
        menu.origin = Point16{point.x, static_cast<std::int16_t>(point.y - above)};
        const int row = chooser(menu);
        // An index outside the table counts as a dismissed menu.
        if (row >= 0 && row < count) {
            chosen = rows[row].part;
        }
    }
    for (MfsNode* item : items) {
        freeMfsTree(item);
    }
    return chosen;
}

}  // namespace trellion
