// Result codes: every engine operation reports failure by one. 0 is success,
// 1 to 19 warnings (the operation stands and the warning is reported), 20 and
// above errors (the operation stops and undoes what it made). A compound
// operation keeps the largest code of its parts.
#pragma once

#include <algorithm>
#include <cstdint>

namespace trellion {

using VqdErrTag = std::int32_t;

inline constexpr VqdErrTag kResultSuccess = 0;
inline constexpr VqdErrTag kFirstErrorCode = 20;
// Reading and writing stored records.
// A record shorter than this version's layout (but not than its minimum):
// the missing fields keep their defaults.
inline constexpr VqdErrTag kResultReadShort = 3;
// Read, but some of it was not understood: the document opens as a copy.
inline constexpr VqdErrTag kResultReadWithWarning = 4;
// Written, but not every object could be fully saved in the chosen format.
inline constexpr VqdErrTag kResultWrittenWithLoss = 5;
// Some characters of a text had no form in the other encoding; the rest stand.
inline constexpr VqdErrTag kResultCharactersLost = 9;
// A record's contents could not be understood.
inline constexpr VqdErrTag kResultRecordNotUnderstood = 12;
// Not every object could be saved in the chosen format.
inline constexpr VqdErrTag kResultNotWritable = 13;
// A record transfer was asked for a direction it does not know.
inline constexpr VqdErrTag kResultBadTransferMode = 31;
// "That document appears to be damaged, and cannot be opened."
inline constexpr VqdErrTag kResultDocumentDamaged = 40;
// A caption's text is too long for the length field of its stored record.
inline constexpr VqdErrTag kResultCaptionTooLong = 46;
inline constexpr VqdErrTag kResultOutOfMemory = 100;
// Cancelled by the user: never shown.
inline constexpr VqdErrTag kResultCancelled = 105;

// The stream layer's file codes (22 to 36, 101) are its own; of them only 22,
// 24 and 32 have alert rows, the rest show the generic texts.

inline constexpr bool isWarningCode(VqdErrTag code) {
    return code > 0 && code < kFirstErrorCode;
}
inline constexpr bool isErrorCode(VqdErrTag code) {
    return code >= kFirstErrorCode;
}

// The code a compound operation keeps.
inline constexpr VqdErrTag worseResult(VqdErrTag a, VqdErrTag b) {
    return std::max(a, b);
}

}  // namespace trellion
