// Token rows as documents store them: count little-endian 16-bit tokens. A
// row from a file is checked before anything compiles it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compute/expressions/expression_tokens.h"
#include "core/result_codes.h"

namespace trellion {

// Reads `count` tokens from the `size` bytes at `bytes` into row->tokens
// (row->count set, form untouched). 40 when the bytes hold fewer tokens than
// the count claims or a reference or call token names no parent of the
// `parentCount` the object has; 100 when memory runs out; 0 on success.
VqdErrTag readStoredTokenRow(const std::uint8_t* bytes, std::size_t size, int count,
                             int parentCount, CalcTokens* row);

// Every reference and call index of the row below parentCount.
bool tokenReferencesInRange(const CalcTokens& row, int parentCount);

}  // namespace trellion
