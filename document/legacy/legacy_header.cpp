/*
 * Reads the header of an older document in either of two flavours and brings both to one in-memory
 * layout, from which the read state and the sketch's settings are filled. The first four bytes
 * decide the flavour: they are the little-endian signature or else the object count of a
 * big-endian file. Big-endian fields are spread by a field map and byte-swapped before the shared
 * code takes them. The flavour, version, units and encoding set here steer the reading of the
 * objects that follow.
 */
#include <cstring>

#include "core/result_codes.h"
#include "core/encodings/text_encoding.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_codes.h"
#include "document/legacy/legacy_reader.h"
#include "document/open_document/document_record.h"
#include "draw/port/color_utilities.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr char kLittleEndianSignature[4] = {'V', 'Q', 'D', 'k'};

// The big-endian header's 356 bytes after the count, spread over the
// in-memory layout.
std::vector<FieldMapRow> headerFieldMap() {
    std::vector<FieldMapRow> map = {
        {0, 4, 2},          // version
        {2, 10, 8},         // window top, left, bottom, right
        {11, 19, 2},  {15, 21, 1}, {17, 22, 1},
        {18, 303, 2},       // window flags
        {20, kToScratch, 4},  // window position: vertical, horizontal
    };
    // Seven blocks of 42 bytes on disk go to blocks of 40 bytes in memory. For k = 2 the text
    // moves from 108 to 103. The last block ends at 318 on disk and at 303 in memory, where rows
    // outside the loop go on.
    for (int k = 0; k < 7; ++k) {
        const auto s = static_cast<std::int16_t>(42 * k);
        const auto d = static_cast<std::int16_t>(40 * k);
        map.push_back({static_cast<std::int16_t>(24 + s), static_cast<std::int16_t>(23 + d),
                       mappedString(32)});
        map.push_back({static_cast<std::int16_t>(58 + s), static_cast<std::int16_t>(56 + d), 3});
        map.push_back({static_cast<std::int16_t>(62 + s), static_cast<std::int16_t>(59 + d), 4});
    }
    map.push_back({318, 309, 3});
    map.push_back({321, 320, 2});
    map.push_back({328, 312, 6});  // precisions
    map.push_back({334, 318, 2});  // units
    map.push_back({0, 0, 0});
    return map;
}

}  // namespace

VqdErrTag readLegacyHeader(LegacyRead& read) {
    std::uint8_t h[kLegacyHeaderSize] = {};
    std::uint8_t first[4] = {};
    if (VqdErrTag code = streamSeek(read.ref, 0, kSeekFromStart); code != 0) {
        return code;
    }
    if (VqdErrTag code = streamRead(first, read.ref, 4); code != 0) {
        return code;
    }
    if (std::memcmp(first, kLittleEndianSignature, 4) == 0) {
        read.bigEndian = false;
        if (VqdErrTag code = streamRead(h, read.ref, kLegacyHeaderSize); code != 0) {
            return code;
        }
        if (legacyU16(h + 8) != kLegacyHeaderSizeField) {
            return kResultOtherVersion;
        }
    } else {
        read.bigEndian = true;
        const std::vector<FieldMapRow> map = headerFieldMap();
        if (VqdErrTag code = readMappedRecord(kLegacyHeaderSize, read.ref, kLegacyHeaderDiskSize,
                                              h, map, read.scratch);
            code != 0) {
            return code;
        }
        // The count was read ahead of the mapped record, so it is put in by hand. It must be there
        // before the swap, which runs over bytes 0 to 17.
        std::memcpy(h, first, 4);
        swapRecordBytes(kLegacyHeaderHeadSwap, h, 18);
        swapRecordBytes(kLegacyHeaderTailSwap, h + 18, kLegacyHeaderSize - 18);
    }
    read.objectCount = legacyU32(h);
    read.version = legacyU16(h + 4);
    // The content of a file without the signature has met no test until here; versions 10 to 12
    // are taken.
    if (read.objectCount >= kLegacyObjectLimit || read.version < 10 || read.version > 12) {
        return kResultOtherVersion;
    }
    Sketch& sketch = *read.sketch;
    std::int16_t left = legacyI16(h + 10);
    std::int16_t top = legacyI16(h + 12);
    std::int32_t width = legacyI16(h + 14);
    std::int32_t height = legacyI16(h + 16);
    // The size must be worked out before left and top are replaced by the position from the
    // scratch bytes. With left 10, right 526 and h[304] zero, the width is 526 - 10 - 16 = 500.
    if (read.bigEndian) {
        // Stored as a rectangle with the frame; the position comes apart.
        width = width - left - 16 - (h[304] != 0 ? 32 : 0);
        height = height - top - 16;
        swapRecordBytes(kLegacyWordSwap, read.scratch.data(), 4);
        left = legacyI16(read.scratch.data());
        top = legacyI16(read.scratch.data() + 2);
    }
    sketch.window = {left, top, static_cast<std::int16_t>(left + width),
                     static_cast<std::int16_t>(top + height)};
    if (sketch.document != nullptr) {
        sketch.document->window.width = static_cast<std::int16_t>(width);
        sketch.document->window.height = static_cast<std::int16_t>(height);
    }
    // The first two precisions lie in the header in the opposite order to the preferences.
    sketch.prefs.precision[0] = legacyU16(h + 314);
    sketch.prefs.precision[1] = legacyU16(h + 312);
    sketch.prefs.precision[2] = legacyU16(h + 316);
    // A unit code of 3 or more falls back to degrees or centimetres.
    read.angleUnit = h[318] < 3 ? legacyAngleUnit(h[318]) : kDegrees;
    read.lengthUnit = h[319] < 3 ? legacyLengthUnit(h[319]) : kCentimetres;
    sketch.prefs.angleUnit = read.angleUnit;
    sketch.prefs.lengthUnit = read.lengthUnit;
    if (currentSketch() == &sketch) {
        // Unit lengths made while reading follow the document's units.
        refreshDisplayUnits();
    }
    read.snapToGrid = h[320];
    read.coordSysOption = h[321];
    sketch.prefs.componentColors[kBackgroundColor] = 0xFFFFFF;
    const PreferencesRecord& prefs = globalPreferences();
    read.textEncoding = prefs.overrideEnabled != 0 ? prefs.overrideCodePage
                        : read.bigEndian           ? 2
                                                   : 3;
    return 0;
}

}  // namespace trellion
