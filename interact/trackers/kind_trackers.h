// Kinds whose own click tracker takes the pointer: with an arrow tool, the
// object under the pointer is offered it before anything else, and a kind
// that accepts arms its tracker for the coming press.
#pragma once

#include "interact/interact_services.h"

namespace trellion {

// A TrackerFactory for the kinds that drive a tracker of their own (the
// curves' end handles, captions' live references and margin grips); false for
// every other kind.
bool kindOwnTracker(GObj* obj, Point16 point, int flags, TrackerCallback* callback, void** record,
                    int* shape);

}  // namespace trellion
