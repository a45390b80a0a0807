/*
 * Wraps a tree at a width, either given or worked out from the size of the unwrapped text. The
 * second way ends in the first, which lays out twice because normalising in between can change the
 * runs.
 */
#include "mathtext/layout/mfs_wrapped_layout.h"

#include <cmath>

#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

std::int32_t wrapMfsToWidth(MfsNode** root, const DrawContext& context) {
    if (*root == nullptr) {
        return 0;
    }
    // Wrapping is off for this one layout only, so the area is that of the unwrapped lines.
    const bool wrapping = setLineWrapping(false);
    markMfsTreeDirty(*root);
    layoutMfsTree(context, *root);
    setLineWrapping(wrapping);
    const double area = static_cast<double>((*root)->width) *
                        static_cast<double>((*root)->ascent + (*root)->descent);
    const double ratio = (*root)->caretStops < kWideBlockCaretLimit ? 5.0 : 4.0;
    // An area of 20000 with ratio 5 gives 5 · sqrt(4000), about 316.
    const auto width = static_cast<std::int32_t>(std::lround(ratio * std::sqrt(area / ratio)));
    layoutWrappedMfs(context, root, width);
    return findMfsLineNode(*root) != nullptr ? width : 0;
}

bool layoutWrappedMfs(const DrawContext& context, MfsNode** root, std::int32_t width) {
    // ensureMfsLines takes 0 as no wrapping.
    if (width == 0) {
        width = 1;
    }
    if (ensureMfsLines(root, 0, width) == 0) {
        return false;
    }
    layoutMfsTree(context, *root);
    *root = normalizeMfsTree(*root, nullptr);
    // Normalising may merge runs that the first pass split; wrap once more.
    if (MfsNode* lines = findMfsLineNode(*root)) {
        markMfsDirty(lines);
    }
    layoutMfsTree(context, *root);
    MfsNode* lines = findMfsLineNode(*root);
    return lines != nullptr && lines->width > 0 && lines->width < width;
}

}  // namespace trellion
