// Result codes of the stream layer and how the run-time library's errno maps
// onto them.
#pragma once

#include <cstdint>

namespace trellion {

// A result code: 0 success, 1 to 19 warnings, 20 and above errors.
using StreamResult = std::int32_t;

inline constexpr StreamResult kChunkShorterThanBuffer = 3;
inline constexpr StreamResult kChunkLongerThanBuffer = 4;
inline constexpr StreamResult kErrAccessDenied = 22;
inline constexpr StreamResult kErrFileNotFound = 24;
inline constexpr StreamResult kErrEndOfData = 25;
inline constexpr StreamResult kErrBadFileHandle = 26;
inline constexpr StreamResult kErrDiskFull = 27;
inline constexpr StreamResult kErrTooManyOpenFiles = 28;
inline constexpr StreamResult kErrFileExists = 29;
inline constexpr StreamResult kErrInvalidArgument = 30;
inline constexpr StreamResult kErrOtherFile = 31;
inline constexpr StreamResult kErrInvalidName = 32;
inline constexpr StreamResult kStreamClosedMark = 34;
inline constexpr StreamResult kErrFixedBufferFull = 35;
inline constexpr StreamResult kErrBufferTooSmall = 36;
inline constexpr StreamResult kErrOutOfMemory = 100;
inline constexpr StreamResult kErrNotSupported = 101;

// The file code for an errno value. Opening and deleting report EINVAL as an
// invalid name (32); everything else reports it as an invalid argument (30).
enum class ErrnoContext { plain, openingOrDeleting };
StreamResult fileCodeForErrno(int error, ErrnoContext context = ErrnoContext::plain);

}  // namespace trellion
