// A page's chosen coordinate system as its records keep it (9005, by object
// number): the system marked in the sketch's coordinate-system slot.
#pragma once

namespace trellion {

struct GObj;
struct Sketch;

// The marked coordinate system when the mark is valid, else null.
GObj* chosenCoordSysOf(const Sketch& sketch);
// Marks the object read back as the sketch's coordinate system; false (and
// nothing marked) when it is no coordinate system. The sketch is current.
bool chooseStoredCoordSys(Sketch* sketch, GObj* object);

}  // namespace trellion
