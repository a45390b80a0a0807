// The drawing layer's side of the port table the engine below calls.
#pragma once

namespace trellion {

void installDrawPortServices();

}  // namespace trellion
