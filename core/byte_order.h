// Byte order: explicit little-endian fields of stored records, and the
// reversal routines of the typed byte streams.
#pragma once

#include <cstdint>
#include <utility>

namespace trellion {

inline void storeLittle32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
    at[2] = static_cast<unsigned char>(value >> 16);
    at[3] = static_cast<unsigned char>(value >> 24);
}

inline std::uint32_t loadLittle32(const unsigned char* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

inline std::uint16_t loadLittle16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint16_t reverseBytes16(std::uint16_t value) {
    return static_cast<std::uint16_t>(value << 8 | value >> 8);
}

inline std::uint32_t reverseBytes32(std::uint32_t value) {
    return value << 24 | (value & 0xFF00u) << 8 | (value >> 8 & 0xFF00u) | value >> 24;
}

// Reverses `width` bytes (2, 4 or 8) in place.
inline void reverseInPlace(void* value, int width) {
    auto* bytes = static_cast<unsigned char*>(value);
    for (int i = 0; i < width / 2; ++i) {
        std::swap(bytes[i], bytes[width - 1 - i]);
    }
}

}  // namespace trellion
