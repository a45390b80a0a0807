// The stored table, record tag 2317: a 28-byte head {tag, record length
// (padded to 4), 16 (the length of the fields that follow), left, top, row
// count, column count, live-last-row flag, 0 (16-bit), 0 (32-bit)}, then the
// cells of rows 0.. and columns 0.. in row order, each its markup in the
// document's text encoding or "0" for an empty cell, padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObj;
struct RecordTransfer;

inline constexpr std::uint32_t kTableRecordTag = 2317;
inline constexpr std::size_t kTableRecordHead = 28;
inline constexpr std::size_t kTableRecordShortestHead = 16;
inline constexpr std::size_t kTableHeadFields = 16;
// An empty cell takes its "0" and three bytes of padding.
inline constexpr std::size_t kSmallestStoredCell = 4;

// The kind's stream slot. Reading: 0; 4 when data is left over or when only
// the first two rows could be kept (too little memory for all); 9 when a
// cell's markup held a tolerated oddity or lost characters; 40 for another
// tag, a short head, counts that do not fit the parents or the bytes, or a
// cell that does not parse; 100 when memory runs out. Writing: 0, 9 when
// characters had no form in the encoding, 40 for too little room.
VqdErrTag streamTableData(RecordTransfer& transfer, GObj* table);

}  // namespace trellion
