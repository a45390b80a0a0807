// A Properties sheet reads as one text: the objects its pages name for the
// first time (the object, what its description names, a button's targets
// and the paths its animations run along) take their letters together, in
// the order they were made, before any page reads a name.
#pragma once

namespace trellion {

struct GObj;

void nameSheetObjectsTogether(GObj* obj);

}  // namespace trellion
