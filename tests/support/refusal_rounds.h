// Failure injection in rounds: the heap refuses from the first request on,
// then from the second, and so on, until the work gets all it needs. A fault
// that kept failing would go round for ever: the rounds end here, and the
// test says the work never succeeded.
#pragma once

namespace trellion::testing {

inline constexpr int kMostRefusalRounds = 4096;

}  // namespace trellion::testing
