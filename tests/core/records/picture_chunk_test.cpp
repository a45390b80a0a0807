/*
 * Checks picture chunks, in which a DIB block is the body of an ordinary chunk. Writing is one
 * call, but reading takes two: the chunk header first, then readPictureChunkBody with the length
 * found there. The tests place other chunks around the picture to show that both sides keep to the
 * chunk's bounds, on success and on failure.
 */
#include "core/records/picture_chunk.h"

#include <cstring>
#include <vector>

#include "../stream_contents.h"
#include "core/records/chunk_record.h"
#include "core/records/dib_block.h"
#include "core/streams/byte_order.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using PictureChunkTest = testing::EngineTest;

// A 24-bit DIB of `width` x 1 pixels; at width 3: 40 + 12 = 52 bytes, a
// chunk body of 64.
GlobalHandle smallDib(std::int32_t width) {
    const DibHeader header{40, width, 1, 1, 24, 0, 0};
    const auto length = static_cast<std::size_t>(packedDibLength(header, false));
    // The memory comes zeroed, so the header fields not set below, such as compression and colour
    // count, are 0 as in the header above.
    GlobalHandle dib = globalAlloc(length, kAllocZero);
    auto* bytes = static_cast<unsigned char*>(globalLock(dib));
    storeU32(bytes, 40);
    storeU32(bytes + 4, static_cast<std::uint32_t>(width));
    storeU32(bytes + 8, 1);
    bytes[12] = 1;
    bytes[14] = 24;
    for (std::size_t i = 40; i < length; ++i) {
        // The pixel bytes carry their own offset, so a shifted copy would not compare equal.
        bytes[i] = static_cast<unsigned char>(i);
    }
    return dib;
}

// The picture's header is read by itself, as its body goes to another reader. The block is 12 + 52
// = 64 bytes, and the "z" chunk must be found right behind it.
TEST_F(PictureChunkTest, RoundTripsAPictureBetweenOtherChunks) {
    GlobalMemoryHolder dib(smallDib(3));
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(streamWriteChunk(ref, 1, 7, "a"), 0);
    ASSERT_EQ(writePictureChunk(ref, dib.handle()), 0);
    ASSERT_EQ(streamWriteChunk(ref, 1, 9, "z"), 0);

    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    const unsigned char* body = nullptr;
    std::uint32_t tag = 0, length = 0;
    ASSERT_EQ(streamReadChunk(ref, &length, &tag, &body), 0);
    ASSERT_EQ(streamReadChunkHeader(ref, &tag, &length, nullptr), 0);
    EXPECT_EQ(tag, kPictureChunkTag);
    EXPECT_EQ(length, 64u);
    GlobalHandle read = nullptr;
    ASSERT_EQ(readPictureChunkBody(ref, length, &read), 0);
    GlobalMemoryHolder back(read);
    ASSERT_EQ(globalSize(back.handle()), globalSize(dib.handle()));
    EXPECT_EQ(std::memcmp(back.lock(), dib.lock(), globalSize(dib.handle())), 0);
    ASSERT_EQ(streamReadChunk(ref, &length, &tag, &body), 0);
    EXPECT_EQ(tag, 9u) << "the stream is left after the picture chunk";
    freeStream(ref);
}

// The first chunk ends at 8 + 2 = 10, and the picture needs 8 + 64 = 72 bytes where 30 are left.
// The caller gets kErrNotSupported, not the stream's own full-buffer code, and the position is
// back at 10, before the unfinished chunk.
TEST_F(PictureChunkTest, FailedWriteGoesBackToTheChunkStartAndGives101) {
    GlobalMemoryHolder dib(smallDib(3));
    unsigned char buffer[40] = {};
    StreamRef ref = 0;
    ASSERT_EQ(newFixedBufferStream(buffer, sizeof buffer, 1, &ref), 0);
    ASSERT_EQ(streamWriteChunk(ref, 2, 7, "ab"), 0);
    EXPECT_EQ(writePictureChunk(ref, dib.handle()), kErrNotSupported);
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, 10u);
    freeStream(ref);
}

TEST_F(PictureChunkTest, ReadingNeverLeavesTheChunk) {
    GlobalMemoryHolder dib(smallDib(3));
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(writePictureChunk(ref, dib.handle()), 0);
    ASSERT_EQ(streamWriteChunk(ref, 4, 9, "next"), 0);
    // A chunk that claims a shorter body than its block: the block's length
    // runs past the chunk, and the reader stops at the chunk's end.
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    std::uint32_t tag = 0, length = 0;
    ASSERT_EQ(streamReadChunkHeader(ref, &tag, &length, nullptr), 0);
    GlobalHandle read = nullptr;
    // The caller's 20 replaces the real 64: that covers the 12-byte block header and 8 bytes of
    // the DIB, while the block claims 52. The output handle stays null.
    EXPECT_EQ(readPictureChunkBody(ref, 20, &read), kErrEndOfData);
    EXPECT_EQ(read, nullptr);
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, 8u + 20u) << "the rest of the claimed body is consumed, no more";
    freeStream(ref);
}

}  // namespace
}  // namespace trellion
