// Item codes of packed menu descriptions: a command item names its row by a
// code from 0 to 145, so that stored descriptions stay valid when rows move.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

inline constexpr int kMenuItemCodeCount = 146;
// The row a code maps to when it names no command (the help location).
inline constexpr int kNoCommandRow = 149;

// The row of an item code, or kNoCommandRow for codes that name none or lie
// outside the table.
int menuItemCodeRow(int code);

}  // namespace trellion
