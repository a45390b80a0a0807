// State programs: a kind-1 row's menu state is a list of clauses, each a few
// tests of the selection census followed by a result; the first clause whose
// tests all pass decides. The rows' programs are kept as readable clause
// text and encoded once at start-up into the byte form the interpreter runs.
//
// Byte form: a clause is a length byte (itself included) and operations.
//   op 0  text state enabled handler argHigh argLow   result
//   op 1  n (genus test)×n                            counters pass their tests
//   op 2  a b c                                       counter a = counter b + c
//   op 3/4 f                                          census flag f set / clear
//   op 5  v                                           intersection count is v
//   op 6/8 p                                          predicate p true / false
//   op 7  a n genus×n                                 counter a = sum of counters
//   op 9  s                                           style item, Shift bit s
//   op 10 test n genus×n                              the sum passes the test
// A test byte t: below 128 x = t; 128 to 191 x ≥ t - 128; 192 and up x ≤ t - 192.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/rows/command_rows.h"

namespace trellion {

namespace state_op {
inline constexpr std::uint8_t Result = 0;
inline constexpr std::uint8_t Counters = 1;
inline constexpr std::uint8_t CounterPlus = 2;
inline constexpr std::uint8_t FlagSet = 3;
inline constexpr std::uint8_t FlagClear = 4;
inline constexpr std::uint8_t Intersections = 5;
inline constexpr std::uint8_t PredicateTrue = 6;
inline constexpr std::uint8_t CounterSum = 7;
inline constexpr std::uint8_t PredicateFalse = 8;
inline constexpr std::uint8_t StyleItem = 9;
inline constexpr std::uint8_t SumTest = 10;
}  // namespace state_op

inline constexpr std::uint8_t kTestAtLeast = 128;
inline constexpr std::uint8_t kTestAtMost = 192;

struct StateProgramSource {
    int row;
    // Clauses separated by "; ", each "tests → result" in the notation of
    // the rows' documentation: Genus=n, Genus≥n, A=B+C, A=B+1, (A+B)≥n, Fn,
    // not Fn, Pn, not Pn, X=n, else; result "text" sN hN aN [bg] [obj],
    // "disabled" for a clause that disables, or "style item, Shift bit s".
    const char* clauses;
};

extern const std::vector<StateProgramSource> kStateProgramSources;

struct EncodedStatePrograms {
    std::vector<std::uint8_t> bytes;
    // Offset of each row's program, -1 for rows without one.
    std::array<std::int32_t, kCommandRowCount> offsets{};
    // End of each row's program, so the interpreter never reads past it.
    std::array<std::int32_t, kCommandRowCount> ends{};
    // The first row that failed to encode, -1 when all did; and why.
    int failedRow = -1;
    std::string error;
};

// Encodes every source row; menu texts are looked up in string group 1.
EncodedStatePrograms encodeStatePrograms(const std::vector<StateProgramSource>& sources);

// The current encoded programs (made at command start-up).
const EncodedStatePrograms& statePrograms();
// The row's program offset, -1 when it has none.
std::int32_t stateProgramOffset(int row);

}  // namespace trellion
