// Result codes: every engine operation reports failure by one. 0 is success,
// 1 to 19 warnings (the operation stands and the warning is reported), 20 and
// above errors (the operation stops and undoes what it made). A compound
// operation keeps the largest code of its parts.
//
// Every code is declared here once, with its meaning, in the tables of
// core/results/: add a new code to its table, never as a local constant, so
// that the clash check (tests/core/result_codes_test.cpp) sees it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/results/command_results.h"
#include "core/results/document_results.h"
#include "core/results/link_results.h"

namespace trellion {

using VqdErrTag = std::int32_t;

inline constexpr VqdErrTag kResultSuccess = 0;
inline constexpr VqdErrTag kFirstErrorCode = 20;

#define TRELLION_DECLARE_RESULT(name, number) inline constexpr VqdErrTag name = number;
TRELLION_DOCUMENT_RESULTS(TRELLION_DECLARE_RESULT)
TRELLION_COMMAND_RESULTS(TRELLION_DECLARE_RESULT)
TRELLION_LINK_RESULTS(TRELLION_DECLARE_RESULT)
#undef TRELLION_DECLARE_RESULT

// Two numbers keep a second meaning, each inside one module, because that
// module's callers are built on it; they stay out of the tables.
// A record transfer was asked for a direction it does not know; 31 is also
// the stream layer's other file error (kErrOtherFile). Both are errors shown
// with the generic texts, so the user cannot tell them apart anyway.
inline constexpr VqdErrTag kResultBadTransferMode = 31;
// A JSON member could not write its container's pending opening; 1 is also the
// older-document warning (kResultOlderDocument), which a failed export shows.
inline constexpr VqdErrTag kResultJsonOpeningFailed = 1;

// Every code of the tables, for the clash check.
#define TRELLION_LIST_RESULT(name, number) number,
inline constexpr VqdErrTag kDeclaredResultCodes[] = {
    TRELLION_DOCUMENT_RESULTS(TRELLION_LIST_RESULT)
    TRELLION_COMMAND_RESULTS(TRELLION_LIST_RESULT)
    TRELLION_LINK_RESULTS(TRELLION_LIST_RESULT)};
#undef TRELLION_LIST_RESULT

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
