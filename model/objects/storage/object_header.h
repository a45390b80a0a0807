// The common object header that documents store for every object: its
// constraint, kind and genus as stored ids, its hidden and traced states and
// its style. The record grew with the format versions: 12 bytes in format 1,
// 16 in formats 2 to 4, 28 from format 5 on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

struct GObjHead;
struct RecordTransfer;

inline constexpr std::size_t kObjectHeaderSizeFormat1 = 12;
inline constexpr std::size_t kObjectHeaderSizeFormat2 = 16;
inline constexpr std::size_t kObjectHeaderSizeFormat5 = 28;

// The header transfer answers the record codes of core/result_codes.h (4 also
// for odd values, 13 when the format cannot hold the object), and:
inline constexpr int kHeaderObjectSkipped = 12;  // no constraint, genus or kind for its ids

// The record size for a layout format word.
std::size_t objectHeaderSize(std::int32_t layoutFormat);

// The element routine: reads the record into a creation template, or writes
// the object's head into the record, by the transfer's mode. Every field is
// read only when the record holds all of it.
int objectHeaderFields(RecordTransfer& transfer, GObjHead& head);

// Checks the record's length, then transfers the header. In measure mode it
// reports the record size for the format.
int transferObjectHeader(RecordTransfer& transfer, GObjHead& head);

}  // namespace trellion
