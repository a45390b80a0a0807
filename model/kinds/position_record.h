// Little-endian fields of the stored position records of the geometric
// kinds, and the length rule they share: a record shorter than its kind
// needs is damaged, a longer one is read with a warning and the rest skipped.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "model/dpoint.h"

namespace trellion {

inline constexpr int kRecordReadWithWarning = 4;
inline constexpr int kRecordDamaged = 40;

// 0 when the record has exactly `needed` bytes, else the warning or the error.
inline int positionRecordLengthCode(std::size_t stored, std::size_t needed) {
    if (stored < needed) {
        return kRecordDamaged;
    }
    return stored > needed ? kRecordReadWithWarning : 0;
}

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

inline double loadF64(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | p[i];
    }
    return std::bit_cast<double>(bits);
}

inline void storeF64(std::uint8_t* p, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) {
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

inline DPoint loadPoint(const std::uint8_t* p) {
    return DPoint{loadF64(p), loadF64(p + 8)};
}

inline void storePoint(std::uint8_t* p, DPoint v) {
    storeF64(p, v.x);
    storeF64(p + 8, v.y);
}

}  // namespace trellion
