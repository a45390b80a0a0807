// The stored map record: 24 bytes that round-trip exactly, the depth of
// older documents at offset 0, short and long records, and counts that the
// map's parent list cannot hold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "compute/iteration/iteration_stored.h"
#include "core/streams/byte_order.h"
#include "iteration_sketch.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion::testing {
namespace {

using MapRecordTest = IterationSketchTest;

// Lays the fields out at their stored offsets, independently of writeMapRecord, so an error in the
// writer cannot hide behind the same error here.
std::array<std::uint8_t, kMapRecordBytes> storedRecord(std::uint16_t oldDepth, std::uint16_t randomize,
                                                       std::uint16_t finalOnly, std::uint16_t n,
                                                       std::uint16_t m, std::uint32_t seed,
                                                       std::uint32_t depth) {
    // Zeroed first because no field covers bytes 10 and 11 or the last four, and the round trip
    // compares those too.
    std::array<std::uint8_t, kMapRecordBytes> bytes{};
    storeU16(bytes.data(), oldDepth);
    storeU16(bytes.data() + 2, randomize);
    storeU16(bytes.data() + 4, finalOnly);
    storeU16(bytes.data() + 6, n);
    storeU16(bytes.data() + 8, m);
    storeU32(bytes.data() + 12, seed);
    storeU32(bytes.data() + 16, depth);
    return bytes;
}

TEST_F(MapRecordTest, TheRecordRoundTripsByteForByte) {
    // The two counts differ, so swapping them would show. The old depth is 0 because the written
    // record must match byte for byte, and the depth read is 7.
    const auto stored = storedRecord(0, 1, 1, 3, 2, 0x89abcdefu, 7);
    MapRecord read{};
    ASSERT_EQ(readMapRecord(stored.data(), stored.size(), read), kResultSuccess);
    EXPECT_EQ(read.preImageCount, 3);
    EXPECT_EQ(read.mapCount, 2);
    EXPECT_EQ(read.depth, 7);
    EXPECT_EQ(read.finalOnly, 1);
    EXPECT_EQ(read.randomize, 1);
    // The seed has its top bit set, so it is compared as unsigned.
    EXPECT_EQ(static_cast<std::uint32_t>(read.seed), 0x89abcdefu);
    std::array<std::uint8_t, kMapRecordBytes> written{};
    // The filler differs from the stored bytes, so a byte the writer skips, even an unused one,
    // makes the comparison fail.
    written.fill(0xee);
    writeMapRecord(read, written.data());
    EXPECT_EQ(written, stored);
}

TEST_F(MapRecordTest, ReadingAnswersByLengthAndTakesAnOlderDepth) {
    struct Case {
        std::array<std::uint8_t, kMapRecordBytes> bytes;
        std::size_t length;
        VqdErrTag code;
        std::int32_t depth;
    };
    std::vector<std::uint8_t> longer(kMapRecordBytes + 4, 0);
    // The depth at offset 16 wins when it is not 0: 4 is taken over the older 9. When it is 0, the
    // older 9 is used.
    const Case cases[] = {
        {storedRecord(9, 0, 0, 1, 1, 5, 4), kMapRecordBytes, kResultSuccess, 4},
        {storedRecord(9, 0, 0, 1, 1, 5, 0), kMapRecordBytes, kResultSuccess, 9},
        {storedRecord(0, 0, 0, 1, 1, 5, 4), kMapRecordBytes - 1, kResultDocumentDamaged, -1},
        {storedRecord(0, 0, 0, 1, 1, 5, 4), 0, kResultDocumentDamaged, -1},
    };
    for (const Case& c : cases) {
        MapRecord read{};
        // A value no case stores, so the refused records also show that the reader left the depth
        // alone.
        read.depth = -1;
        EXPECT_EQ(readMapRecord(c.bytes.data(), c.length, read), c.code) << c.length;
        EXPECT_EQ(read.depth, c.depth);
    }
    const auto stored = storedRecord(0, 0, 0, 1, 1, 5, 4);
    std::copy(stored.begin(), stored.end(), longer.begin());
    MapRecord read{};
    // Four bytes too many are only worth a warning, and the fields are still read.
    EXPECT_EQ(readMapRecord(longer.data(), longer.size(), read), kResultReadWithWarning);
    EXPECT_EQ(read.depth, 4);
}

// One pre-image and one map need two parents that are points or values.
TEST_F(MapRecordTest, CountsTheParentListCannotHoldMakeTheRecordDamaged) {
    GObj* a = freePointInSketch(0, 0);
    GObj* m = midpoint(a, freePointInSketch(64, 0));
    GObj* map = iterate(1, {a, m}, 3);
    struct Case {
        std::uint16_t n;
        std::uint16_t m;
        VqdErrTag code;
    };
    // A record needs n * (m + 1) parents: 1 and 1 need the two there are, while 2 and 1 or 1 and 3
    // need four. For 65535 and 65535 the product is 4294901760, which does not fit a signed 32-bit
    // integer, so a wrapped product must not pass as small.
    for (const Case& c : {Case{1, 1, kResultSuccess}, Case{1, 0, kResultDocumentDamaged},
                          Case{0, 1, kResultDocumentDamaged}, Case{2, 1, kResultDocumentDamaged},
                          Case{1, 3, kResultDocumentDamaged}, Case{65535, 65535, kResultDocumentDamaged}}) {
        const auto stored = storedRecord(0, 0, 0, c.n, c.m, 1, 2);
        RecordTransfer transfer;
        transfer.mode = TransferMode::Read;
        transfer.input = stored.data();
        transfer.length = stored.size();
        EXPECT_EQ(kindClass(kind::Map).streamData(transfer, map), c.code) << c.n << " " << c.m;
        // Checked after each case, since a refused record must not change the counts of the live
        // map.
        EXPECT_EQ(mapRecord(map).preImageCount, 1);
        EXPECT_EQ(mapRecord(map).mapCount, 1);
    }
    // The map was made with depth 3; the 2 comes from the first case, the one record accepted.
    EXPECT_EQ(mapRecord(map).depth, 2);
}

}  // namespace
}  // namespace trellion::testing
