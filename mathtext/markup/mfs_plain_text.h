// The plain-text form of a formatted-text tree: UTF-8, one line or several,
// with mathematics spelled in brackets and operator characters so that it
// reads as the formula does ("(a/(b+1))", "(x^2)", "((a+b)/2)", "a[i]"). The markup writer's flags 0x4, 0x40 and 0x80
// apply.
#pragma once

#include <cstddef>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Writes the bytes into out (null: only counts) and answers their number.
std::size_t writeMfsPlainText(const MfsNode* tree, char* out, MfsWriteOptions* options);

}  // namespace trellion
