// Laying a text out wrapped: at a width the caller gives, or at a width that
// makes a pleasing block (balloons and descriptions).
#pragma once

#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct DrawContext;

// Below this many caret stops a text wraps to a block about five times as
// wide as high, otherwise about four.
inline constexpr std::int32_t kWideBlockCaretLimit = 401;

// Lays the tree out unwrapped, then wraps it at round(x·sqrt(area / x))
// pixels, area being the unwrapped width times its height. *root may change.
// Answers the width it wrapped at (0 for an empty tree or when a lines node
// cannot be made).
std::int32_t wrapMfsToWidth(MfsNode** root, const DrawContext& context);
// Makes the root a lines node wrapping at the width (0 counts as 1), lays it
// out, normalises it and wraps it again. *root may change. True when the
// laid-out width is above 0 and below the width.
bool layoutWrappedMfs(const DrawContext& context, MfsNode** root, std::int32_t width);

}  // namespace trellion
