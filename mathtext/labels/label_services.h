// Puts the labels into the object model's service entries: automatic labels
// of new objects, releasing, placing, measuring and painting labels, the
// label counters of new sketches, relabelling after a genus change, and
// text-category updater 0.
#pragma once

namespace trellion {

void installLabelServices();

}  // namespace trellion
