// The common object header that documents store for every object: its
// constraint, kind and genus as stored ids, its hidden and traced states and
// its style. The record grew with the format versions: 12 bytes in format 1,
// 16 in formats 2 to 4, 28 from format 5 on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct GObjHead;
struct RecordTransfer;

inline constexpr std::size_t kObjectHeaderSizeFormat1 = 12;
inline constexpr std::size_t kObjectHeaderSizeFormat2 = 16;
inline constexpr std::size_t kObjectHeaderSizeFormat5 = 28;

// Result codes of the header transfer.
inline constexpr int kHeaderRecordTooShort = 40;
inline constexpr int kHeaderReadWithWarning = 4;  // odd values or a longer record
inline constexpr int kHeaderWrittenWithLoss = 5;
inline constexpr int kHeaderObjectSkipped = 12;  // no constraint, genus or kind for its ids
inline constexpr int kHeaderNotWritable = 13;    // the format cannot hold the object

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
