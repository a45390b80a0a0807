// How the run-time library's errno maps onto the stream layer's result codes
// (declared with every other code in core/result_codes.h).
#pragma once

#include "core/result_codes.h"

namespace trellion {

// The file code for an errno value. Opening and deleting report EINVAL as an
// invalid name (32); everything else reports it as an invalid argument (30).
enum class ErrnoContext { plain, openingOrDeleting };
VqdErrTag fileCodeForErrno(int error, ErrnoContext context = ErrnoContext::plain);

}  // namespace trellion
