#include "model/objects/storage/kind_data_stream.h"

#include <cstring>
#include <limits>

namespace trellion {

namespace {

bool validWidth(std::size_t size) {
    return size == 1 || size == 2 || size == 4 || size == 8;
}

std::uint64_t loadBytes(const std::uint8_t* in, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= std::uint64_t{in[i]} << (8 * i);
    }
    return value;
}

void storeBytes(std::uint8_t* out, std::uint64_t value, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The memory field as a 64-bit value (sign-extended for signed fields).
std::int64_t memorySigned(const void* field, std::size_t size) {
    switch (size) {
        case 1: return *static_cast<const std::int8_t*>(field);
        case 2: return *static_cast<const std::int16_t*>(field);
        case 4: return *static_cast<const std::int32_t*>(field);
        default: return *static_cast<const std::int64_t*>(field);
    }
}
std::uint64_t memoryUnsigned(const void* field, std::size_t size) {
    switch (size) {
        case 1: return *static_cast<const std::uint8_t*>(field);
        case 2: return *static_cast<const std::uint16_t*>(field);
        case 4: return *static_cast<const std::uint32_t*>(field);
        default: return *static_cast<const std::uint64_t*>(field);
    }
}
void setMemory(void* field, std::size_t size, std::uint64_t bits) {
    switch (size) {
        case 1: *static_cast<std::uint8_t*>(field) = static_cast<std::uint8_t>(bits); break;
        case 2: *static_cast<std::uint16_t*>(field) = static_cast<std::uint16_t>(bits); break;
        case 4: *static_cast<std::uint32_t*>(field) = static_cast<std::uint32_t>(bits); break;
        default: *static_cast<std::uint64_t*>(field) = bits; break;
    }
}

std::int64_t signedLimit(std::size_t size, bool highest) {
    const int bits = static_cast<int>(8 * size);
    if (bits >= 64) {
        return highest ? std::numeric_limits<std::int64_t>::max()
                       : std::numeric_limits<std::int64_t>::min();
    }
    return highest ? (std::int64_t{1} << (bits - 1)) - 1 : -(std::int64_t{1} << (bits - 1));
}
std::uint64_t unsignedLimit(std::size_t size) {
    return size >= 8 ? std::numeric_limits<std::uint64_t>::max()
                     : (std::uint64_t{1} << (8 * size)) - 1;
}

// The value fitted to `size` bytes; *clamped tells whether it had to move.
std::uint64_t fitted(StoredField form, std::uint64_t bits, std::size_t size, bool* clamped) {
    *clamped = false;
    if (form == StoredField::SignedInteger) {
        const auto value = static_cast<std::int64_t>(bits);
        const std::int64_t low = signedLimit(size, false);
        const std::int64_t high = signedLimit(size, true);
        if (value < low || value > high) {
            *clamped = true;
            return static_cast<std::uint64_t>(value < low ? low : high);
        }
        return bits;
    }
    if (bits > unsignedLimit(size)) {
        *clamped = true;
        return unsignedLimit(size);
    }
    return bits;
}

}  // namespace

VqdErrTag kindDataStreamStep(RecordTransfer& transfer, KindDataCursor& cursor, void* field,
                             StoredField form, std::size_t fileSize, std::size_t memorySize) {
    if (!validWidth(fileSize) || !validWidth(memorySize) ||
        (form == StoredField::Real && (fileSize != 8 || memorySize != 8))) {
        cursor.code = worseResult(cursor.code, kResultBadTransferMode);
        return cursor.code;
    }
    const std::size_t at = cursor.at;
    cursor.at += fileSize;
    switch (transfer.mode) {
        case TransferMode::Measure:
            transfer.length = cursor.at;
            return cursor.code;
        case TransferMode::Write: {
            if (transfer.output == nullptr || cursor.at > transfer.length) {
                cursor.code = worseResult(cursor.code, kResultDocumentDamaged);
                return cursor.code;
            }
            std::uint64_t bits = 0;
            if (form == StoredField::Real) {
                std::memcpy(&bits, field, 8);
            } else {
                bits = form == StoredField::SignedInteger
                           ? static_cast<std::uint64_t>(memorySigned(field, memorySize))
                           : memoryUnsigned(field, memorySize);
                bool clamped = false;
                bits = fitted(form, bits, fileSize, &clamped);
                if (clamped) {
                    cursor.code = worseResult(cursor.code, kResultWrittenWithLoss);
                }
            }
            storeBytes(transfer.output + at, bits, fileSize);
            return cursor.code;
        }
        case TransferMode::Read:
            break;
    }
    if (transfer.input == nullptr || cursor.at > transfer.length) {
        cursor.code = worseResult(cursor.code, kResultReadShort);
        return cursor.code;
    }
    std::uint64_t bits = loadBytes(transfer.input + at, fileSize);
    if (form == StoredField::Real) {
        std::memcpy(field, &bits, 8);
        return cursor.code;
    }
    if (form == StoredField::SignedInteger && fileSize < 8) {
        const int shift = static_cast<int>(64 - 8 * fileSize);
        bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(bits << shift) >> shift);
    }
    bool clamped = false;
    bits = fitted(form, bits, memorySize, &clamped);
    if (clamped) {
        cursor.code = worseResult(cursor.code, kResultReadWithWarning);
    }
    setMemory(field, memorySize, bits);
    return cursor.code;
}

VqdErrTag finishKindDataStream(RecordTransfer& transfer, KindDataCursor& cursor) {
    if (transfer.mode == TransferMode::Measure) {
        transfer.length = cursor.at;
    } else if (transfer.mode == TransferMode::Read && transfer.length > cursor.at) {
        cursor.code = worseResult(cursor.code, kResultReadWithWarning);
    } else if (transfer.mode == TransferMode::Write && !isErrorCode(cursor.code)) {
        transfer.length = cursor.at;
    }
    return cursor.code;
}

}  // namespace trellion
