// The stored path positions of points on paths that a motion moves: a point
// on a path is placed from that position, so putting back its location alone
// would not put it back. Kept as a callback sub-record beside the moved
// objects' positions; replaying it exchanges the positions and places the
// points (and what depends on them) again.
#pragma once

#include <span>
#include <vector>

namespace trellion {

struct GObj;

// The sub-record (header included) for the points on paths among `objects`;
// empty when there is none. Its data is freed with the record, or by
// `discardPathPositionUndo` when the record was never made.
std::vector<std::byte> pathPositionUndo(std::span<GObj* const> objects);
void discardPathPositionUndo(std::span<const std::byte> subrecord);

}  // namespace trellion
