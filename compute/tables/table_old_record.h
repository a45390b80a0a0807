// Tables of the older documents: a 32-bit length L (in the document's byte
// order) and L bytes holding
//   u16 column count (1 to 20), u16 entry count (1 to 50), u16 descriptor form;
//   form 0: one 6-byte descriptor per column {u16 column number, 4 bytes};
//   form 1: a block of 5-byte descriptors {u8 column number, 4 bytes};
//   the values, one 64-bit real per column, entry by entry.
// Every read stays within L.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;

inline constexpr std::uint32_t kLongestOldTable = 64000;
inline constexpr std::int32_t kOldTableColumnLimit = 20;
inline constexpr std::int32_t kOldTableEntryLimit = 50;
// Significant characters and decimals of the values as cells show them.
inline constexpr std::size_t kOldTableValueCapacity = 30;
inline constexpr int kOldTableMinimumDecimals = 1;

struct OldTableResult {
    std::size_t consumed = 0;  // 4 + L once the length is known
    bool irregular = false;    // columns out of order: only the header and one row
};

// Sets up the table from the stored bytes (`swap` for a big-endian
// document). 0; 12 for L above 64000 or counts out of range or columns that
// do not fit the parents; 40 when L or a field runs past the bytes; 100 when
// memory runs out.
VqdErrTag readOldTableData(const std::uint8_t* in, std::size_t available, bool swap, GObj* table,
                           OldTableResult* result);

}  // namespace trellion
