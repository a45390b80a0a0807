// The selection predicates that state programs test (ops 6 and 8): questions
// about the current sketch's selection list, most recently selected first.
// The costly ones cache their answer in the census.
#pragma once

#include <cstdint>

namespace trellion {

inline constexpr int kSelectionPredicateCount = 24;

// Predicate p for the row; false for numbers outside 0 to 23.
bool selectionPredicate(int p, int row);

// The number of intersection points of the first two selected objects.
int selectionIntersectionCount();

}  // namespace trellion
