// Byte order: explicit little-endian fields of stored records, and the
// reversal routines of the typed byte streams.
#pragma once

#include <cstdint>
#include <utility>

namespace trellion {

// Little-endian fields. Callers check the length first.
inline std::uint16_t loadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t loadU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
inline void storeU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void storeU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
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
