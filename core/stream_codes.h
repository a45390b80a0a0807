// Result codes of the stream layer and how the run-time library's errno maps
// onto them.
#pragma once

#include "core/result_codes.h"

namespace trellion {

inline constexpr VqdErrTag kChunkShorterThanBuffer = 3;
inline constexpr VqdErrTag kChunkLongerThanBuffer = 4;
inline constexpr VqdErrTag kErrAccessDenied = 22;
inline constexpr VqdErrTag kErrFileNotFound = 24;
inline constexpr VqdErrTag kErrEndOfData = 25;
inline constexpr VqdErrTag kErrBadFileHandle = 26;
inline constexpr VqdErrTag kErrDiskFull = 27;
inline constexpr VqdErrTag kErrTooManyOpenFiles = 28;
inline constexpr VqdErrTag kErrFileExists = 29;
inline constexpr VqdErrTag kErrInvalidArgument = 30;
inline constexpr VqdErrTag kErrOtherFile = 31;
inline constexpr VqdErrTag kErrInvalidName = 32;
inline constexpr VqdErrTag kStreamClosedMark = 34;
inline constexpr VqdErrTag kErrFixedBufferFull = 35;
inline constexpr VqdErrTag kErrBufferTooSmall = 36;
inline constexpr VqdErrTag kErrNotSupported = 101;

// The file code for an errno value. Opening and deleting report EINVAL as an
// invalid name (32); everything else reports it as an invalid argument (30).
enum class ErrnoContext { plain, openingOrDeleting };
VqdErrTag fileCodeForErrno(int error, ErrnoContext context = ErrnoContext::plain);

}  // namespace trellion
