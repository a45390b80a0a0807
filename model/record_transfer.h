// One stored record on its way between an object and a document. The
// document layer fills it and hands it to the object model's element
// routines, which read or write the fields byte for byte (little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

enum class TransferMode : std::int32_t { Read, Write, Measure };

struct RecordTransfer {
    TransferMode mode = TransferMode::Read;
    // Read: the record body and its stored length.
    const std::uint8_t* input = nullptr;
    // Write: room for the body; `length` is its capacity on entry and the
    // written size afterwards. Measure: `length` receives the size.
    std::uint8_t* output = nullptr;
    std::size_t length = 0;
    // The two format words of the stream: the first rules colours and the
    // sketch header's format-1 layout, the second the sizes and fields of
    // the object header.
    std::int32_t colourFormat = 5;
    std::int32_t layoutFormat = 5;
};

// Little-endian fields of a record body. Callers check the length first.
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

}  // namespace trellion
