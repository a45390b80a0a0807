// Stored bytes for document tests: little-endian fields, padded chunk
// records, and memory streams over an exact copy of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"

namespace trellion::testing {

inline std::string le16(unsigned v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
inline std::string le32(std::uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
inline std::string chunk(std::uint32_t tag, const std::string& body) {
    std::string bytes = le32(static_cast<std::uint32_t>(body.size())) + le32(tag) + body;
    if (body.size() % 2 != 0) {
        bytes.push_back('\0');
    }
    return bytes;
}

// A padding memory stream holding a copy of exactly these bytes.
inline StreamRef streamOver(const std::string& bytes) {
    StreamRef ref = 0;
    newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1);
    return ref;
}

// Everything written; the stream is freed.
inline std::string streamBytes(StreamRef ref) {
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    std::string bytes(static_cast<const char*>(data), length);
    freeWithReserve(data);
    return bytes;
}

struct Record {
    std::uint32_t tag;
    std::string body;
};
// The records of a padded record run starting at `at`.
inline std::vector<Record> recordsOf(const std::string& bytes, std::size_t at = 0) {
    std::vector<Record> records;
    while (at + 8 <= bytes.size()) {
        const auto u32 = [&bytes](std::size_t p) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[p]) |
                                              static_cast<unsigned char>(bytes[p + 1]) << 8 |
                                              static_cast<unsigned char>(bytes[p + 2]) << 16 |
                                              static_cast<unsigned char>(bytes[p + 3]) << 24);
        };
        const std::uint32_t length = u32(at);
        records.push_back({u32(at + 4), bytes.substr(at + 8, length)});
        at += 8 + length + length % 2;
    }
    return records;
}

}  // namespace trellion::testing
