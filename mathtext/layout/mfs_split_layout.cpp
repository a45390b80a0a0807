// Splitting a line at a width for wrapping: text runs break at spaces, rows
// and style nodes split the child in which the width runs out.
#include <climits>
#include <vector>

#include "mathtext/layout/mfs_layout_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

constexpr char16_t kSpace = u' ';
constexpr std::size_t kPrefixProbes = 3;

// A piece without characters becomes an empty slot, not a text run of length 0, so a split at a
// leading or trailing space still yields two nodes.
MfsNode* textPiece(const char16_t* text, std::int32_t length) {
    return length > 0 ? newMfsText(nullptr, text, length)
                      : newMfsNode(kMfsEmpty, nullptr, kMfsSplitSlotValue);
}

// Works on a copy of the splitter, so a child that cannot be split leaves the caller's mode,
// context and width as they were for the next try.
bool splitChild(MfsNode* child, MfsLineSplitter* splitter, std::int32_t width) {
    const auto split = mfsKindRow(child).splitAtWidth;
    if (split == nullptr) {
        return false;
    }
    MfsLineSplitter inner = *splitter;
    inner.width = width;
    if (split(child, &inner) == 0) {
        return false;
    }
    *splitter = inner;
    splitter->width = 0;
    return true;
}

}  // namespace

// Breaks the run at one space, which goes into neither piece but into the splitter's mark. The
// node itself is not changed; the caller replaces and frees it.
int splitMfsTextAtWidth(MfsNode* node, MfsLineSplitter* splitter) {
    std::int32_t length = 0;
    const char16_t* text = getMfsText(node, &length);
    if (node->kind != kMfsText || text == nullptr) {
        return 0;
    }
    std::vector<int> spaces;
    for (int i = 0; i < length; ++i) {
        if (text[i] == kSpace) {
            spaces.push_back(i);
        }
    }
    if (spaces.empty()) {
        return 0;
    }
    DrawPortServices* port = drawPortServices();
    int chosen = -1;
    bool decided = false;
    // Most splits are tried where little room is left (pulling words up to
    // the line before): a few short prefixes alone settle those.
    if (splitter->mode == kMfsSplitLastFit) {
        for (std::size_t i = 0; i < spaces.size() && i < kPrefixProbes; ++i) {
            int width = 0;
            std::uint32_t classWord = kMfsUnclassifiedRun;
            port->measureTextRun(&width, spaces[i], &classWord, *splitter->context, text);
            // The first prefix that is too wide settles the matter. With prefixes of 30 and 65
            // before the first two spaces and room for 60, the first space is chosen; if even the
            // first prefix is too wide, there is no break.
            if (width >= splitter->width) {
                chosen = i == 0 ? -1 : spaces[i - 1];
                decided = true;
                break;
            }
        }
    }
    // The widths of the text before every space, in one pass over the run.
    std::vector<int> widths(decided ? 0 : spaces.size());
    if (!decided) {
        port->measureRunPrefixes(*splitter->context, text, length, spaces.data(),
                                 static_cast<int>(spaces.size()), widths.data());
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // For prefixes of 30, 65 and 110 and a width of 60, the last fit is the first space (30),
        // while the first break is the second space (65), the first to reach the width.
        if (splitter->mode == kMfsSplitLastFit) {
            if (widths[i] >= splitter->width) {
                break;
            }
            chosen = spaces[i];
        } else if (widths[i] >= splitter->width) {
            chosen = spaces[i];
            break;
        }
    }
    // 0 is a real choice, a space at the very start; only -1 means that no space was suitable.
    if (chosen < 0) {
        return 0;
    }
    MfsNode* left = textPiece(text, chosen);
    MfsNode* right = textPiece(text + chosen + 1, length - chosen - 1);
    if (left == nullptr || right == nullptr) {
        freeMfsTree(left);
        freeMfsTree(right);
        return 0;
    }
    splitter->left = left;
    splitter->right = right;
    splitter->mark = kSpace;
    return 1;
}

// Finds the child in which the width runs out, or the last child. Children of 40, 50 and 30 with a
// width of 100 leave 60, then 10, so the third is split with 10 to spare.
int splitMfsRowAtWidth(MfsNode* node, MfsLineSplitter* splitter) {
    std::int32_t remaining = splitter->width;
    MfsNode* target = node->firstChild;
    while (target != nullptr && target->nextSibling != nullptr && remaining >= target->width) {
        remaining -= target->width;
        target = target->nextSibling;
    }
    if (target == nullptr) {
        return 0;
    }
    MfsNode* split = nullptr;
    if (splitChild(target, splitter, remaining)) {
        split = target;
    } else if (splitter->mode == kMfsSplitFirstBreak) {
        // The width is already used up, so a width of 0 makes the first space in any later child
        // count as a break.
        for (MfsNode* child = target->nextSibling; child != nullptr && split == nullptr;
             child = child->nextSibling) {
            if (splitChild(child, splitter, 0)) {
                split = child;
            }
        }
    } else {
        // The children before it fit whole: their last break.
        std::vector<MfsNode*> before;
        // Collected so that they can be tried from the last one backwards, which finds the break
        // nearest to the width.
        for (MfsNode* child = node->firstChild; child != target; child = child->nextSibling) {
            before.push_back(child);
        }
        for (auto it = before.rbegin(); it != before.rend() && split == nullptr; ++it) {
            // These children lie before the width, so INT_MAX lets all their spaces fit and the
            // last one is taken.
            if (splitChild(*it, splitter, INT_MAX)) {
                split = *it;
            }
        }
    }
    if (split == nullptr) {
        return 0;
    }
    MfsNode* left = newMfsNode(kMfsRow, nullptr, 0);
    MfsNode* right = newMfsNode(kMfsRow, nullptr, 0);
    // Nothing has been moved out of the node yet, so after freeing the pieces the row is still
    // whole.
    if (left == nullptr || right == nullptr) {
        freeMfsTree(left);
        freeMfsTree(right);
        freeMfsTree(splitter->left);
        freeMfsTree(splitter->right);
        return 0;
    }
    // For children A, B, C with B split into b1 and b2, the left row gets A, b1 and the right row
    // b2, C; adopting b2 before C moves keeps the order. B stays behind in the node and is freed
    // with it by the caller.
    MfsNode* after = split->nextSibling;
    moveMfsChildren(node, node->firstChild, split, left);
    adoptMfsChild(left, splitter->left);
    adoptMfsChild(right, splitter->right);
    moveMfsChildren(node, after, nullptr, right);
    splitter->left = left;
    splitter->right = right;
    return 1;
}

int splitMfsStyleAtWidth(MfsNode* node, MfsLineSplitter* splitter) {
    MfsNode* child = node->firstChild;
    if (child == nullptr) {
        return 0;
    }
    DrawContext* outer = splitter->context;
    // The child must be measured in the style it is drawn in, which is this node's style laid over
    // the outer one.
    DrawContext styled = *outer;
    inheritTextStyle(&styled.style, outer->style, mfsTail<MfsStyleTail>(node)->style);
    MfsLineSplitter inner = *splitter;
    inner.context = &styled;
    const auto split = mfsKindRow(child).splitAtWidth;
    if (split == nullptr || split(child, &inner) == 0) {
        return 0;
    }
    // Both halves get their own copy of the style node, so the text looks the same on either side
    // of the break.
    MfsNode* leftStyle = copyMfsNodeOnly(node);
    MfsNode* rightStyle = copyMfsNodeOnly(node);
    if (leftStyle == nullptr || rightStyle == nullptr) {
        freeMfsTree(leftStyle);
        freeMfsTree(rightStyle);
        freeMfsTree(inner.left);
        freeMfsTree(inner.right);
        return 0;
    }
    adoptMfsChild(leftStyle, inner.left);
    adoptMfsChild(rightStyle, inner.right);
    // Only the pieces and the mark are handed back: `inner` points at the local context, which
    // ends with this call.
    splitter->left = leftStyle;
    splitter->right = rightStyle;
    splitter->mark = inner.mark;
    return 1;
}

}  // namespace trellion
