/*
 * Decodes the records of older documents: it reverses multi-byte fields in place by a template,
 * copies fields from a disk layout to a memory layout by a map, and turns color indexes and raw
 * bytes into usable values. Swapping and mapping are separate steps, and readMappedRecord copies
 * number fields in the byte order they were stored in.
 */
#include "document/legacy/legacy_bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trellion {

// clang-format off
const std::uint8_t kLegacyHeaderHeadSwap[] = {1, 4, 3, 2, 2, 4, 0};
const std::uint8_t kLegacyHeaderTailSwap[] = {
    5, 1,
    36, 1, 1, 4,  36, 1, 1, 4,  36, 1, 1, 4,  36, 1, 1, 4,  36, 1, 1, 4,  36, 1, 1, 4,  36, 1, 1, 4,
    2, 1, 2, 2, 3, 1, 3, 2, 2, 1, 2, 1, 0};
const std::uint8_t kLegacyWordSwap[] = {1, 4, 0};
const std::uint8_t kLegacyObjectSwap[] = {
    1, 2, 1, 4, 1, 2, 2, 4, 1, 2, 1, 4, 3, 2, 8, 1, 1, 4, 1, 1, 72, 1, 1, 2, 1, 1, 0};
// clang-format on

void swapRecordBytes(const std::uint8_t* swapTemplate, std::uint8_t* record, std::size_t size) {
    std::size_t at = 0;
    // The template is a run of count and width pairs ended by a zero count. Width 1 only steps
    // over bytes: {3, 1} passes 3 bytes, while {3, 2} reverses three 2-byte fields and moves on by
    // 6.
    for (const std::uint8_t* pair = swapTemplate; pair[0] != 0; pair += 2) {
        const std::size_t count = pair[0];
        const std::size_t width = pair[1];
        if (width <= 1) {
            at += count;
            continue;
        }
        for (std::size_t i = 0; i < count; ++i, at += width) {
            // A field that would cross the end is left alone and ends the walk, so a template may
            // describe more than a short record holds.
            if (at + width > size) {
                return;
            }
            std::reverse(record + at, record + at + width);
        }
    }
}

VqdErrTag readMappedRecord(std::size_t memorySize, StreamRef ref, std::size_t diskSize,
                           std::uint8_t* destination, std::span<const FieldMapRow> map,
                           std::span<std::uint8_t> scratch) {
    // The whole disk record is read before the destination is touched, so a failed read leaves the
    // destination as it was.
    std::vector<std::uint8_t> disk(diskSize);
    if (const VqdErrTag code = streamRead(disk.data(), ref, static_cast<std::uint32_t>(diskSize));
        code != 0) {
        return code;
    }
    // Fields that no row fills read as zero.
    std::memset(destination, 0, memorySize);
    // The sign of the length picks the kind of field: positive copies raw bytes, negative reads a
    // string with a leading count byte, and zero ends the map.
    for (const FieldMapRow& row : map) {
        if (row.length == 0) {
            break;
        }
        std::uint8_t* to = destination;
        std::size_t room = memorySize;
        if (row.destination == kToScratch) {
            to = scratch.data();
            room = scratch.size();
        } else if (row.destination >= 0) {
            to += row.destination;
            // An offset past the end leaves a room of 0 instead of wrapping around.
            room -= std::min<std::size_t>(room, static_cast<std::size_t>(row.destination));
        } else {
            continue;
        }
        const auto from = static_cast<std::size_t>(row.source);
        // Also drops a negative source, which becomes a huge value in the unsigned cast.
        if (from >= diskSize) {
            continue;
        }
        if (row.length > 0) {
            const std::size_t n = std::min({static_cast<std::size_t>(row.length), diskSize - from, room});
            std::memcpy(to, disk.data() + from, n);
        } else {
            // The negative length covers the count byte too: -32 allows 31 characters. A stored
            // count of 40 is then held to 31, and a zero is written after them.
            const std::size_t maxChars = static_cast<std::size_t>(-row.length - 1);
            if (room == 0) {
                continue;
            }
            // One byte of room is held back for the closing zero.
            const std::size_t n = std::min({static_cast<std::size_t>(disk[from]), maxChars,
                                            diskSize - from - 1, room - 1});
            std::memcpy(to, disk.data() + from + 1, n);
            to[n] = 0;
        }
    }
    return 0;
}

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kOldColors[] = {
    {0, 0, 0},       {64, 64, 64},    {128, 128, 128}, {192, 192, 192}, {192, 0, 0},
    {255, 0, 0},     {255, 96, 96},   {255, 160, 160}, {192, 0, 192},   {255, 0, 255},
    {255, 96, 255},  {255, 160, 255}, {0, 0, 192},     {0, 0, 255},     {96, 96, 255},
    {160, 160, 255}, {0, 192, 192},   {0, 255, 255},   {96, 255, 255},  {160, 255, 255},
    {0, 192, 0},     {0, 255, 0},     {96, 255, 96},   {160, 255, 160}, {192, 192, 0},
    {255, 255, 0},   {255, 255, 96},  {255, 255, 160}, {255, 255, 255},
};

}  // namespace

std::uint32_t legacyColor(int index) {
    if (index < 0 || index > kLegacyWhite) {
        return 0;
    }
    const Rgb c = kOldColors[index];
    // Red goes in the lowest byte and blue in the third: {192, 0, 0} gives 0x0000C0 and {0, 0,
    // 192} gives 0xC00000.
    return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
           (static_cast<std::uint32_t>(c.b) << 16);
}

float legacyF32(const std::uint8_t* p) {
    const std::uint32_t bits = legacyU32(p);
    float value = 0;
    // The bits are copied because reading them through a float pointer would break the aliasing
    // rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double legacyF64(const std::uint8_t* p) {
    // The word at p is the low half, so a big-endian double must first be reversed as one 8-byte
    // field; reversed as two 4-byte fields, its halves would be exchanged.
    const std::uint64_t bits = legacyU32(p) | (static_cast<std::uint64_t>(legacyU32(p + 4)) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace trellion
