// The object a hovered reference of a formatted-text control stands for is
// the sketch's highlighted object while the pointer stays on it (a hidden
// object shows meanwhile).
#pragma once

namespace trellion {

struct GObj;

void highlightReferencedObject(const GObj* object, bool highlighted);

}  // namespace trellion
