// Hiding and showing objects. The sketch's hidden count always equals the
// number of its objects whose hidden state is kHiddenByUser.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

void setGObjHidden(GObj* obj, std::int32_t state, bool recordUndo);
void setGObjHiddenIfChanged(GObj* obj, std::int32_t state, bool recordUndo);
// One undo record showing or hiding the object; 0 when it cannot be made.
int recordHiddenUndo(GObj* obj, bool showing);

}  // namespace trellion
