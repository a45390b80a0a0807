// What the edit session's files share among themselves.
#pragma once

#include <cstdint>

#include "mathtext/editor/mfs_edit_session.h"

namespace trellion {

// Moves the selection after a change of the tree (or as part of one): the
// caret is drawn again and the callbacks run, but no new undo step begins.
void placeMfsSelection(MfsEditSession* edit, std::int32_t start, std::int32_t end);
// After a change: a wrap width the tree lost comes back, the tree is laid out
// and the selection placed.
void finishMfsChange(MfsEditSession* edit, std::int32_t wrapWidth, std::int32_t start,
                     std::int32_t end);
// Breaks the line at the caret, which moves one position on; 0 when the line
// cannot be broken there (nothing changes).
int breakMfsEditLine(MfsEditSession* edit);
// The wrap width of the tree's lines (0 for none).
std::int32_t mfsEditWrapWidth(MfsEditSession* edit);

}  // namespace trellion
