// One field of a kind's stored data at a time: kind streamers walk their
// fields in stored order with a cursor, and each step measures, writes or
// reads the field by the transfer's mode. Integer fields may be narrower in
// memory than in the file (or the other way round); every stored value is
// little-endian, whatever the field's width in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_codes.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

enum class StoredField : std::int32_t {
    SignedInteger,    // 1, 2, 4 or 8 bytes each side; widened with its sign
    UnsignedInteger,  // widened with zeros
    Real,             // an 8-byte float both sides
};

struct KindDataCursor {
    std::size_t at = 0;  // bytes of the stored record passed so far
    VqdErrTag code = 0;  // the largest code of the steps so far
};

// One field of `fileSize` stored bytes kept in `memorySize` bytes at `field`.
// Measure adds the stored size (transfer.length ends as the record size);
// write stores the field (40 when the output is too small; 5 when a value
// does not fit a narrower stored field, which then keeps the nearest value);
// read takes it when the record holds all of it and otherwise leaves the
// default and notes 3; a stored value too wide for memory is clamped with 4.
// Returns the cursor's code; 31 for a bad width.
VqdErrTag kindDataStreamStep(RecordTransfer& transfer, KindDataCursor& cursor, void* field,
                             StoredField form, std::size_t fileSize, std::size_t memorySize);

// After the last step: a read record longer than the fields gives 4, and
// measure sets the length to the stored size. Returns the final code.
VqdErrTag finishKindDataStream(RecordTransfer& transfer, KindDataCursor& cursor);

}  // namespace trellion
