// What the texts about objects ask of calculations, functions and the other
// value objects: their expressions as notation, forms, names and value names,
// and the setter of a parameter's value for in-place editing.
#pragma once

namespace trellion {

// Fills the value kinds' entries of the object text services (engine start-up).
void installExpressionTextServices();

}  // namespace trellion
