// The parts a caption can show of a measurement, calculation or parameter:
// its label, name, value, value as an addend and whole value display. They
// also make a value a possible column of an iterated-values table.
#pragma once

namespace trellion {

void installValuePartOps();

}  // namespace trellion
