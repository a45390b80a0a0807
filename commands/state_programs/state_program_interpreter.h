// Runs a row's state program against the current census.
#pragma once

#include <cstdint>
#include <span>

namespace trellion {

struct EvaluatedState;

// The first clause whose tests pass decides; without one the row is disabled
// with a zero state. Returns whether the result is enabled.
bool runStateProgram(int row, EvaluatedState* out);
// The same over explicit program bytes (tests run hand-made programs).
bool runStateProgramBytes(int row, std::span<const std::uint8_t> program, EvaluatedState* out);

// Whether x passes the test byte t.
bool passesTestByte(std::uint32_t x, std::uint8_t t);

}  // namespace trellion
