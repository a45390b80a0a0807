/*
 * Reads and sets the coordinate system through the kMarkCoordSys slot; a slot whose state is not
 * kMarkValid reads as null.
 */
#include "document/chosen_coord_sys.h"

#include "model/marks/mark_slots.h"
#include "model/sketch/sketch.h"

namespace trellion {

GObj* chosenCoordSysOf(const Sketch& sketch) {
    const auto& slot = sketch.markSlots[kMarkCoordSys];
    return slot.state == kMarkValid ? slot.object : nullptr;
}

bool chooseStoredCoordSys(Sketch* sketch, GObj* object) {
    (void)sketch;
    return setMark(kMarkCoordSys, object, false);
}

}  // namespace trellion
