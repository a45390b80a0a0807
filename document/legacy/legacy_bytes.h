// Byte-level helpers of the older document formats: the swap templates that
// turn a big-endian record into the little-endian in-memory layout, the field
// maps that spread a big-endian record over that layout, and the old colour
// table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

// A swap template: (count, width) byte pairs ended by a zero count. Width 1
// skips count bytes; any other width reverses each of count fields of that
// width. Nothing is touched past `size`.
void swapRecordBytes(const std::uint8_t* swapTemplate, std::uint8_t* record, std::size_t size);
inline void swapIfBigEndian(bool bigEndian, const std::uint8_t* swapTemplate,
                            std::uint8_t* record, std::size_t size) {
    if (bigEndian) {
        swapRecordBytes(swapTemplate, record, size);
    }
}

// The templates of the header (its first 18 bytes, and the rest from byte
// 18), of a 4-byte field and of an object record.
extern const std::uint8_t kLegacyHeaderHeadSwap[];
extern const std::uint8_t kLegacyHeaderTailSwap[];
extern const std::uint8_t kLegacyWordSwap[];
extern const std::uint8_t kLegacyObjectSwap[];

// A row of a field map. A negative length -(m + 1) turns a length-prefixed
// string of at most m characters into a zero-terminated one; the destination
// kToScratch sends the bytes to the reader's scratch area.
struct FieldMapRow {
    std::int16_t source;
    std::int16_t destination;
    std::int16_t length;
};
inline constexpr std::int16_t kToScratch = -1;
inline constexpr std::int16_t mappedString(int maxChars) {
    return static_cast<std::int16_t>(-(maxChars + 1));
}

// Reads `diskSize` bytes and spreads them over the zeroed `destination`
// (`memorySize` bytes) by the map. Rows reaching outside either record are
// passed over; stream errors pass through.
VqdErrTag readMappedRecord(std::size_t memorySize, StreamRef ref, std::size_t diskSize,
                           std::uint8_t* destination, std::span<const FieldMapRow> map,
                           std::span<std::uint8_t> scratch);

// The old colour table's entry as red, green and blue bytes from the low
// byte up; black for an index above 28.
std::uint32_t legacyColor(int index);
inline constexpr int kLegacyWhite = 28;

// Little-endian fields of an in-memory record.
inline std::uint16_t legacyU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t legacyI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(legacyU16(p));
}
inline std::uint32_t legacyU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
float legacyF32(const std::uint8_t* p);
double legacyF64(const std::uint8_t* p);

}  // namespace trellion
