// One stored record on its way between an object and a document. The
// document layer fills it and hands it to the object model's element
// routines, which read or write the fields byte for byte (little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/streams/byte_order.h"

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
    // The document's text encoding for 8-bit text (0: the default one) and
    // the mapping of its font ids (null: ids as they stand, as in tools).
    std::int32_t textEncoding = 0;
    std::int16_t (*fontIdMapper)(std::int16_t fontId) = nullptr;
};

}  // namespace trellion
