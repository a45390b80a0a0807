// A page as a save writes it, and the object records alone (the selection
// and the sketch's own records left out: an undo or a redo changes the
// selection on purpose), for byte-for-byte comparisons of undo and redo.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/memory/memory_reserve.h"
#include "core/streams/byte_order.h"
#include "core/streams/stream.h"
#include "document/records/sketch_records.h"
#include "document/records/stream_format_info.h"
#include "model/sketch/sketch.h"

namespace trellion::testing {

inline std::string writtenPage(Sketch* sketch) {
    StreamRef ref = 0;
    EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
    const StreamFormatInfo info{
        .entryKind = 1, .textEncoding = 9, .entryVersion = 4, .formatVersion = 5};
    EXPECT_EQ(writeSketch(ref, sketch, true, false, info), 0);
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    std::string bytes(static_cast<const char*>(data), length);
    freeWithReserve(data);
    return bytes;
}

inline std::string savedObjectRecords(Sketch* sketch) {
    const std::string page = writtenPage(sketch);
    std::string objects;
    for (std::size_t at = 0; at + 8 <= page.size();) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(page.data() + at);
        const std::uint32_t length = loadU32(p);
        const std::uint32_t tag = loadU32(p + 4);
        const std::size_t size = 8 + length + length % 2;
        if (tag >= 2000 && tag <= 2007) {
            objects.append(page, at, size);
        }
        at += size;
    }
    return objects;
}

}  // namespace trellion::testing
