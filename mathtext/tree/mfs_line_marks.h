// The line-break marks of a lines node: one 16-bit mark per line, present
// while the node wraps.
#pragma once

#include <cstdint>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// Makes room for `count` marks (capacity at least 32, growing by 32, new
// entries 0); 0 when memory runs out.
int reserveLineMarks(MfsNode* lines, std::int32_t count);
// Sets a mark, growing the array; 0 when memory runs out.
int setLineMark(MfsNode* lines, std::int32_t line, std::uint16_t value);
// The mark, 0 beyond the count.
std::uint16_t getLineMark(const MfsNode* lines, std::int32_t line);
// Frees the array (wrapping stops).
void freeLineMarks(MfsNode* lines);

}  // namespace trellion
