// Bring to Front and Send to Back: objects of a reorderable layer draw in
// the order of their order numbers; the selected ones move above (or below)
// every unselected one.
#pragma once

#include <cstdint>

namespace trellion {

struct EvaluatedState;

// The evaluator of the two rows (parameter 0 front, 1 back): enabled when
// some reorderable layer holds selected and unselected objects and the
// selected ones are not all in front (behind) already.
bool evalArrangeRow(int entry, std::uint16_t parameter, EvaluatedState* out);

}  // namespace trellion
