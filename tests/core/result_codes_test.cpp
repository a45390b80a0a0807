/*
 * Checks the table of result codes: no two share a number, and kFirstErrorCode divides warnings
 * below it from errors. The pair check is constexpr, so it serves both the build and the test.
 */
#include "core/result_codes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

namespace trellion {
namespace {

constexpr bool everyDeclaredCodeDistinct() {
    constexpr std::size_t count = std::size(kDeclaredResultCodes);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (kDeclaredResultCodes[i] == kDeclaredResultCodes[j]) return false;
        }
    }
    return true;
}

// A new code that takes a number already in use fails the build here.
static_assert(everyDeclaredCodeDistinct(), "two result codes share a number");

// Codes must lie above kResultSuccess, so success itself has no place in the table.
TEST(ResultCodeTable, EveryCodeHasItsOwnNumberAndClass) {
    EXPECT_TRUE(everyDeclaredCodeDistinct());
    for (const VqdErrTag code : kDeclaredResultCodes) {
        EXPECT_GT(code, kResultSuccess);
        EXPECT_EQ(isWarningCode(code), code < kFirstErrorCode) << code;
    }
    EXPECT_TRUE(isErrorCode(kResultOutOfMemory));
    EXPECT_TRUE(isWarningCode(kResultReadWithWarning));
}

}  // namespace
}  // namespace trellion
