/*
 * Checks the framing of chunks in a stream: a 32-bit length, a 32-bit tag, both low byte first,
 * then the body. On a stream made with the pad flag, an odd body is followed by a zero byte that
 * the stored length leaves out. The tests write records, compare raw bytes, walk them back through
 * the peek and read calls, and feed in damaged lengths. Errors stick to the stream, while short or
 * partial reads into a caller's buffer do not.
 */
#include "core/records/chunk_record.h"

#include <cstring>
#include <vector>

#include "../stream_contents.h"
#include "core/memory/memory_reserve.h"
#include "core/result_codes.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using ChunkRecordTest = testing::EngineTest;

// EXPECT is used since gtest's ASSERT macros cannot return from a function with a result. The
// caller frees the stream.
StreamRef streamOver(const std::vector<unsigned char>& bytes) {
    StreamRef ref = 0;
    EXPECT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1),
              0);
    return ref;
}

// Tag 8002 is 0x1F42 and so appears as 42 1F 00 00. With length 5 the padded record takes 8 + 5 +
// 1 = 14 bytes, the plain one 13.
TEST_F(ChunkRecordTest, FramingIsExactWithThePadByte) {
    struct Case {
        int padFlag;
        std::uint32_t length;
        std::vector<unsigned char> expected;
    };
    const Case cases[] = {
        {1, 5, {5, 0, 0, 0, 0x42, 0x1F, 0, 0, 'a', 'b', 'c', 'd', 'e', 0}},
        {1, 0, {0, 0, 0, 0, 0x42, 0x1F, 0, 0}},
        {1, 4, {4, 0, 0, 0, 0x42, 0x1F, 0, 0, 'a', 'b', 'c', 'd'}},
        {0, 5, {5, 0, 0, 0, 0x42, 0x1F, 0, 0, 'a', 'b', 'c', 'd', 'e'}},
    };
    for (const Case& c : cases) {
        StreamRef ref = 0;
        ASSERT_EQ(newMemoryStream(0, &ref, c.padFlag), 0);
        ASSERT_EQ(streamWriteChunk(ref, c.length, 8002, "abcde"), 0);
        EXPECT_EQ(testing::streamContents(ref), c.expected) << c.length;
        StreamStatistics statistics{};
        streamStatistics(ref, &statistics);
        // The statistic counts the body with its pad byte but without the 8 header bytes: 6 for
        // the padded record of length 5.
        EXPECT_EQ(statistics.largestChunk, c.expected.size() - 8);
        freeStream(ref);
    }
}

// The result is wider than 32 bits, so the largest odd length rounds up to 0x100000000 instead of
// wrapping to 0.
TEST_F(ChunkRecordTest, RoundUpEvenNeverWraps) {
    EXPECT_EQ(roundUpEven(0), 0u);
    EXPECT_EQ(roundUpEven(5), 6u);
    EXPECT_EQ(roundUpEven(6), 6u);
    EXPECT_EQ(roundUpEven(0xFFFFFFFFu), 0x100000000ull);
}

// The first record ends at 8 + 2 = 10. The second needs 8 + 9 + 1 = 18 bytes where 10 are left;
// its header alone would fit, yet the position returns to 10, so no half record is left before it.
// The error stays on the stream.
TEST_F(ChunkRecordTest, FailedWriteLeavesTheStreamAtTheRecordBoundary) {
    unsigned char buffer[20] = {};
    StreamRef ref = 0;
    ASSERT_EQ(newFixedBufferStream(buffer, sizeof buffer, 1, &ref), 0);
    ASSERT_EQ(streamWriteChunk(ref, 2, 1, "xy"), 0);
    EXPECT_EQ(streamWriteChunk(ref, 9, 2, "123456789"), kErrFixedBufferFull);
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(streamError(ref), kErrFixedBufferFull);
    freeStream(ref);
}

// The peeked tag 0 ends the walk, so a chunk of tag 0 would end it too. "one" has an odd length:
// reading tag 11 next proves that its pad byte was skipped. The empty chunk is an ordinary record.
TEST_F(ChunkRecordTest, WalkingARunReadsBodiesAndStopsAtTheEnd) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(streamWriteChunk(ref, 3, 10, "one"), 0);
    ASSERT_EQ(streamWriteChunk(ref, 0, 11, nullptr), 0);
    ASSERT_EQ(streamWriteChunk(ref, 4, 12, "four"), 0);
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    std::vector<std::pair<std::uint32_t, std::string>> seen;
    while (streamPeekChunkTag(ref) != 0) {
        std::uint32_t length = 0, tag = 0;
        const unsigned char* body = nullptr;
        ASSERT_EQ(streamReadChunk(ref, &length, &tag, &body), 0);
        seen.emplace_back(tag, std::string(reinterpret_cast<const char*>(body), length));
    }
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {10, "one"}, {11, ""}, {12, "four"}};
    EXPECT_EQ(seen, expected);
    std::uint32_t end = 0;
    streamTell(ref, &end);
    EXPECT_EQ(streamPeekChunkLength(ref), 0u);
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, end) << "peeking at the end leaves the stream as it was";
    EXPECT_EQ(streamError(ref), 0);
    freeStream(ref);
}

// Only a buffer of exactly the padded length, 6, consumes the record and moves on to 8 + 6 = 14. A
// larger or smaller one still receives the leading bytes, but the stream goes back to the record's
// start, so the caller can read it again.
TEST_F(ChunkRecordTest, ReadIntoComparesThePaddedLengthWithTheBuffer) {
    // L = 5 on a padding stream: P = 6.
    StreamRef source = 0;
    ASSERT_EQ(newMemoryStream(0, &source, 1), 0);
    ASSERT_EQ(streamWriteChunk(source, 5, 77, "abcde"), 0);
    const std::vector<unsigned char> record = testing::streamContents(source);
    freeStream(source);

    struct Case {
        std::uint32_t bufferSize;
        VqdErrTag result;
        std::uint32_t positionAfter;
    };
    for (const Case& c : {Case{6, 0, 14}, Case{8, kResultReadShort, 0},
                          Case{4, kResultReadWithWarning, 0}}) {
        const StreamRef ref = streamOver(record);
        unsigned char buffer[8] = {};
        std::uint32_t tag = 0, length = 0;
        EXPECT_EQ(streamReadChunkInto(ref, &tag, &length, buffer, c.bufferSize), c.result)
            << c.bufferSize;
        // 99 is no position in this stream, so a streamTell that leaves it unset is noticed.
        std::uint32_t position = 99;
        streamTell(ref, &position);
        EXPECT_EQ(position, c.positionAfter);
        EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
        if (c.result == 0) {
            EXPECT_EQ(tag, 77u);
            EXPECT_EQ(length, 5u);
        }
        // The two special results are warnings to the caller and do not become the stream's error.
        EXPECT_EQ(streamError(ref), 0);
        freeStream(ref);
    }
}

TEST_F(ChunkRecordTest, DamagedLengthsAreRefusedWithoutTouchingTheReserve) {
    // Header claims L = 0xFFFFFFF0, then only three body bytes follow.
    const std::vector<unsigned char> damaged = {0xF0, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'a', 'b', 'c'};
    std::size_t largestRequest = 0;
    // The hook notes the size asked for and returns false, which lets the request go ahead.
    setHeapRefusalHook([&](std::size_t size) {
        largestRequest = std::max(largestRequest, size);
        return false;
    });

    StreamRef ref = streamOver(damaged);
    void* block = nullptr;
    std::uint32_t tag = 0, length = 0;
    // The claimed length is compared with what the stream holds before memory is requested, so the
    // block stays null and the reserve is not used up on a bogus size.
    EXPECT_EQ(streamReadChunkNew(ref, &tag, &length, &block, 0), kErrEndOfData);
    EXPECT_EQ(block, nullptr);
    freeStream(ref);

    ref = streamOver(damaged);
    const unsigned char* body = nullptr;
    EXPECT_EQ(streamReadChunk(ref, &length, &tag, &body), kErrEndOfData);
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, damaged.size()) << "a huge body moves the stream to its end";
    freeStream(ref);

    EXPECT_LT(largestRequest, 4096u);
    const MemoryReserveState reserve = memoryReserveState();
    EXPECT_TRUE(reserve.largeHeld && reserve.smallHeld);
}

// The first stream ends inside the header, the second after one of nine body bytes; both give the
// same code.
TEST_F(ChunkRecordTest, ShortChunksGiveEndOfData) {
    // A truncated header, and a body shorter than its small stored length.
    for (const std::vector<unsigned char>& bytes :
         {std::vector<unsigned char>{3, 0, 0},
          std::vector<unsigned char>{9, 0, 0, 0, 1, 0, 0, 0, 'x'}}) {
        StreamRef ref = streamOver(bytes);
        std::uint32_t tag = 0, length = 0;
        void* block = nullptr;
        EXPECT_EQ(streamReadChunkNew(ref, &tag, &length, &block, 0), kErrEndOfData);
        freeStream(ref);
    }
}

}  // namespace
}  // namespace trellion
