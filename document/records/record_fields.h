// Bounded field readers and writers for stored records. Each takes the bytes
// left and a cursor, moves both when the field fits and returns true; when
// too few bytes remain it returns false and leaves the value (or the buffer)
// alone, so a converter reads as far as an older record goes and keeps its
// defaults beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/streams/byte_order.h"

namespace trellion {

struct FieldCursor {
    std::size_t left = 0;
    std::uint8_t* at = nullptr;
};
struct ConstFieldCursor {
    std::size_t left = 0;
    const std::uint8_t* at = nullptr;
};

inline bool takeFieldBytes(ConstFieldCursor& cursor, std::size_t bytes) {
    if (cursor.left < bytes) {
        return false;
    }
    cursor.left -= bytes;
    cursor.at += bytes;
    return true;
}

inline bool readShortField(ConstFieldCursor& cursor, std::int16_t* value) {
    if (cursor.left < 2) {
        return false;
    }
    *value = static_cast<std::int16_t>(loadU16(cursor.at));
    return takeFieldBytes(cursor, 2);
}

inline bool readFlagField(ConstFieldCursor& cursor, std::int32_t* flag) {
    if (cursor.left < 2) {
        return false;
    }
    *flag = loadU16(cursor.at) != 0 ? 1 : 0;
    return takeFieldBytes(cursor, 2);
}

// Red, green, blue and an ignored byte: red + green × 256 + blue × 65536.
inline bool readColorField(ConstFieldCursor& cursor, std::uint32_t* color) {
    if (cursor.left < 4) {
        return false;
    }
    *color = loadU32(cursor.at) & 0xFFFFFF;
    return takeFieldBytes(cursor, 4);
}

inline bool readPairField(ConstFieldCursor& cursor, std::int32_t pair[2]) {
    if (cursor.left < 8) {
        return false;
    }
    pair[0] = static_cast<std::int32_t>(loadU32(cursor.at));
    pair[1] = static_cast<std::int32_t>(loadU32(cursor.at + 4));
    return takeFieldBytes(cursor, 8);
}

inline bool takeFieldRoom(FieldCursor& cursor, std::size_t bytes) {
    if (cursor.left < bytes) {
        return false;
    }
    cursor.left -= bytes;
    cursor.at += bytes;
    return true;
}

inline bool writeShortField(FieldCursor& cursor, std::int16_t value) {
    if (cursor.left < 2) {
        return false;
    }
    storeU16(cursor.at, static_cast<std::uint16_t>(value));
    return takeFieldRoom(cursor, 2);
}

inline bool writeFlagField(FieldCursor& cursor, std::int32_t flag) {
    return writeShortField(cursor, flag != 0 ? 1 : 0);
}

inline bool writeColorField(FieldCursor& cursor, std::uint32_t color) {
    if (cursor.left < 4) {
        return false;
    }
    storeU32(cursor.at, color & 0xFFFFFF);
    return takeFieldRoom(cursor, 4);
}

inline bool writeDoubleField(FieldCursor& cursor, double value) {
    if (cursor.left < 8) {
        return false;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    storeU32(cursor.at, static_cast<std::uint32_t>(bits));
    storeU32(cursor.at + 4, static_cast<std::uint32_t>(bits >> 32));
    return takeFieldRoom(cursor, 8);
}

}  // namespace trellion
