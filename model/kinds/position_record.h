// Little-endian fields of the stored position records of the geometric
// kinds, and the length rule they share: a record shorter than its kind
// needs is damaged, a longer one is read with a warning and the rest skipped.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/result_codes.h"
#include "model/objects/dpoint.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

// 0 when the record has exactly `needed` bytes, else the warning or the error.
inline int positionRecordLengthCode(std::size_t stored, std::size_t needed) {
    if (stored < needed) {
        return kResultDocumentDamaged;
    }
    return stored > needed ? kResultReadWithWarning : 0;
}

// The measure and write halves of a stored record of `size` bytes: true, with
// `code` set, when the transfer was a measure (the size) or a write
// (`write` fills the room and answers its code; too little room is refused);
// false for a read, which the caller does itself.
template <typename Write>
bool measureOrWriteRecord(RecordTransfer& transfer, std::size_t size, Write write, int& code) {
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = size;
            code = 0;
            return true;
        case TransferMode::Write:
            if (transfer.length < size) {
                code = kResultNotWritable;
                return true;
            }
            code = write(transfer.output);
            transfer.length = size;
            return true;
        case TransferMode::Read:
            break;
    }
    return false;
}

// The kind-table transfer of a position record: its size when measured,
// `write` (answering the bytes written) when writing into room enough, and
// `read` (answering the length code) when reading, followed by `afterRead`
// unless the record was damaged.
template <typename Write, typename Read, typename AfterRead>
int transferPositionRecord(RecordTransfer& transfer, std::size_t size, Write write, Read read,
                           AfterRead afterRead) {
    int code = 0;
    std::size_t written = size;
    if (measureOrWriteRecord(
            transfer, size,
            [&](std::uint8_t* out) {
                written = write(out);
                return 0;
            },
            code)) {
        if (transfer.mode == TransferMode::Write && code == 0) {
            transfer.length = written;
        }
        return code;
    }
    code = read(transfer.input, transfer.length);
    if (code != kResultDocumentDamaged) {
        afterRead();
    }
    return code;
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
