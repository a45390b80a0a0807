// What descriptions ask of calculations, functions, parameters and
// iterations: a calculation's text, a parameter's domain, whether a
// calculation keeps a text of its own, an iteration's pre-image count, depth,
// map count and images. Everything else goes to the source installed before.
#pragma once

namespace trellion {

// Puts the value kinds' answers in front of the installed description source
// (engine start-up, after the text layer's source).
void installValueDescriptionSource();

}  // namespace trellion
