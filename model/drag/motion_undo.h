// The undo record of a drag or motion: before objects move, each one's
// position record (its kind's stored position) is saved beside it, and the
// value of each parameter among them. Replaying the record exchanges the
// saved state with the live one, so the same record undoes and redoes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace trellion {

struct GObj;

// Pushes the record named by the action (a name of the undo names; other
// values give "Change") with the noun of the objects. 0, or 100 when memory
// runs out (nothing recorded).
int recordMovedObjectsUndo(GObj* const* objects, int count, std::int32_t action);
// The same with further sub-records (each with its header word) after the
// moves.
int recordMovedObjectsUndoWith(GObj* const* objects, int count, std::int32_t action,
                               std::span<const std::byte> more);

// An object made by the press that starts the next drag: the drag's record
// then begins with its creation (type 1), so one undo takes back both. The
// next record takes it, made or not; null forgets it.
void setMotionUndoCreatedObject(GObj* obj);

// Type 17/21: objects and their saved positions, and those of their
// dependents; `parameters` is the directly following type 24 sub-record
// (header included), or null.
int exchangeMovedObjects(std::byte* payload, std::size_t length, std::byte* parameters);

}  // namespace trellion
