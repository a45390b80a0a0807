// The selection predicates that state programs test (ops 6 and 8): questions
// about the current sketch's selection list, most recently selected first.
// The costly ones cache their answer in the census.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trellion {

struct CircleLike;
struct GObj;

inline constexpr int kSelectionPredicateCount = 24;

// Predicate p for the row; false for numbers outside 0 to 23.
bool selectionPredicate(int p, int row);

// The number of intersection points of the first two selected objects.
int selectionIntersectionCount();

// The selection, most recent first, cut to `limit` objects (most questions
// look only at the first few of a selection that may be large).
std::vector<GObj*> selectedObjects(std::size_t limit = SIZE_MAX);
// A circle's or an arc's circle for the intersection tests; false for other
// kinds.
bool circleLikeOfObject(GObj* obj, CircleLike* out);

}  // namespace trellion
