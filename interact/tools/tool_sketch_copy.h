// An independent copy of a custom tool, made the way a document keeps it:
// written as a tool into memory and read back.
#pragma once

#include "core/result_codes.h"

namespace trellion {

struct Sketch;

// *out receives the copy (null at 20 or more, with nothing left behind);
// a warning of either pass is returned with the copy.
VqdErrTag copyToolSketch(Sketch* tool, Sketch** out);

}  // namespace trellion
