// One read of an older document: what the header hands on to the object
// records, and the steps of the read. The state lives in a reader object for
// the length of one read.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

struct GObj;
struct Sketch;

inline constexpr std::size_t kLegacyHeaderSize = 322;
inline constexpr std::size_t kLegacyHeaderDiskSize = 356;  // big-endian, after the count
inline constexpr std::uint16_t kLegacyHeaderSizeField = 326;
inline constexpr std::uint32_t kLegacyObjectLimit = 0x4000;
inline constexpr std::size_t kLegacyObjectSize = 116;
inline constexpr std::size_t kLegacyObjectDiskSize = 136;  // big-endian

struct LegacyRead {
    StreamRef ref = 0;
    Sketch* sketch = nullptr;
    bool bigEndian = false;
    std::uint16_t version = 0;
    std::uint32_t objectCount = 0;
    std::int32_t angleUnit = 0;   // converted
    std::int32_t lengthUnit = 0;  // converted
    std::uint8_t snapToGrid = 0;
    std::uint8_t coordSysOption = 0;
    std::int32_t textEncoding = 0;
    std::array<std::uint8_t, 16> scratch{};
    // Objects by their 1-based number; null for one left out.
    std::vector<GObj*> objects;
    bool gridRecorded = false;
    // The coordinate system the file made last, with its horizontal and
    // vertical axis: old axis records stand for these axes, and coordinate
    // tokens of calculations measure on it.
    GObj* coordSys = nullptr;
    GObj* axes[2] = {nullptr, nullptr};
    // The fixed values of the points transformed so far, newest last: the
    // other images of one transformation take them.
    struct FixedImage {
        std::int32_t type = 0;
        std::vector<GObj*> others;  // the parents after the pre-image
        double first = 0;
        double second = 0;
    };
    std::vector<FixedImage> fixedImages;
};

// The header: sets the flavour, the units, the precisions, the window and
// the text encoding. 39 for a file of no readable version.
VqdErrTag readLegacyHeader(LegacyRead& read);
// Object i (1-based) into read.objects[i]; *end when the objects end.
VqdErrTag readLegacyObject(LegacyRead& read, std::uint32_t index, bool* end);
// The little-endian flavour's trailing sections: the font table.
VqdErrTag readLegacyTrailer(LegacyRead& read);

}  // namespace trellion
