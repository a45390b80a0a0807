// Making and releasing object records.
#pragma once

#include "model/objects/gobj.h"

namespace trellion {

// A new record of the kind's size: the style fields and the constraint come
// from the template, every link says "not linked", the rest is clear. The
// creator fills the genus, boxes and the kind's data before use. Null when
// memory runs out or the kind is not one of the 20.
GObj* allocGObj(KindId kind, const GObjHead& templ);

// Releases the kind's data, the object's lists (on the current arena; shared
// construction data stays) and the record. The object must already be out of
// every chain and every other object's lists.
void freeGObjRecord(GObj* obj);

}  // namespace trellion
