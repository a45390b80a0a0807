/*
 * Exercises the stream layer through integer handles: null, fixed-buffer and memory streams are
 * opened, written, sought, read and released, and the result codes are compared with the expected
 * ones. A failed read or write leaves its error on the stream, so several tests make an absolute
 * seek before the next check to get rid of end of data. Tests of memory shortage install a heap
 * refusal hook that stays active until it is set back to nullptr. A stream ends either through
 * freeStream or through a successful streamTakeContents, whose block the test then releases with
 * freeWithReserve.
 */
#include "core/streams/stream.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory_reserve.h"
#include "core/streams/memory_chain.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using StreamTest = testing::EngineTest;

std::vector<unsigned char> bytesOf(std::string_view text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST_F(StreamTest, HandlesReuseTheLowestFreedOne) {
    StreamRef a = 0, b = 0, c = 0;
    ASSERT_EQ(newNullStream(&a), 0);
    ASSERT_EQ(newNullStream(&b), 0);
    ASSERT_EQ(newNullStream(&c), 0);
    // These exact numbers need a handle table with nothing open when the test starts; 0 stays free
    // to mean no stream.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    freeStream(b);
    freeStream(a);
    StreamRef again = 0;
    ASSERT_EQ(newNullStream(&again), 0);
    EXPECT_EQ(again, 1);
    freeStream(again);
    freeStream(c);
}

TEST_F(StreamTest, MemoryStreamsSizedByOutsideDataNeverSpendTheReserve) {
    constexpr std::uint32_t kClaimed = 1u << 30;  // a length a damaged document might give
    // Returning true refuses a request. Only sizes from 1 << 30 up are refused, so smaller
    // allocations still go through.
    setHeapRefusalHook([](std::size_t size) { return size >= kClaimed; });
    StreamRef ref = 0;
    // The source holds one byte although 1 << 30 are claimed, so the copy has to fail before it
    // reads from it.
    static const unsigned char kBytes[1] = {};
    EXPECT_EQ(newMemoryStreamForOutsideData(kClaimed, &ref, 1), kResultOutOfMemory);
    EXPECT_EQ(newMemoryStreamCopyOfOutsideData(&ref, kClaimed, kBytes, 1), kResultOutOfMemory);
    // The reserve is sampled while the hook is still installed, so the flags show what the two
    // refusals left behind.
    const MemoryReserveState reserve = memoryReserveState();
    setHeapRefusalHook(nullptr);
    EXPECT_TRUE(reserve.largeHeld);
    EXPECT_TRUE(reserve.smallHeld);
    // A failed open leaves the handle as it was.
    EXPECT_EQ(ref, 0);

    ASSERT_EQ(newMemoryStreamCopyOfOutsideData(&ref, 3, "abc", 1), 0);
    char read[3] = {};
    ASSERT_EQ(streamRead(read, ref, 3), 0);
    EXPECT_EQ(std::string(read, 3), "abc");
    freeStream(ref);
}

TEST_F(StreamTest, StickyErrorStopsLaterWritesUntilASeekClearsEndOfData) {
    unsigned char buffer[2] = {7, 7};
    StreamRef ref = 0;
    ASSERT_EQ(newFixedBufferStream(buffer, sizeof buffer, 1, &ref), 0);
    // Three bytes do not fit in two, and nothing is stored in part: buffer[0] keeps its 7, and
    // position and size stay 0.
    EXPECT_EQ(streamWrite(3, ref, "abc"), kErrFixedBufferFull);
    // One byte would fit, but the stored error is returned instead.
    EXPECT_EQ(streamWrite(1, ref, "a"), kErrFixedBufferFull);
    EXPECT_EQ(buffer[0], 7) << "a write after a sticky error writes nothing";
    // Starting from 9 proves that the zeros come from the calls, which still answer on a stream
    // holding an error.
    std::uint32_t position = 9, size = 9;
    EXPECT_EQ(streamTell(ref, &position), 0);
    EXPECT_EQ(streamSize(ref, &size), 0);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(streamSeek(ref, 0, kSeekFromStart), kErrFixedBufferFull)
        << "only end of data is cleared by a seek";
    freeStream(ref);
}

TEST_F(StreamTest, SeekRules) {
    StreamRef ref = 0;
    const auto data = bytesOf("0123456789");
    ASSERT_EQ(newMemoryStreamCopy(&ref, 10, data.data(), 1), 0);
    // Position 10, just past the last byte, is allowed, as the seek to the end shows; 11 is not.
    EXPECT_EQ(streamSeek(ref, 11, kSeekFromStart), kErrEndOfData);
    EXPECT_EQ(streamSeek(ref, 0, kSeekFromCurrent), kErrEndOfData) << "relative seeks keep it";
    EXPECT_EQ(streamSeek(ref, 0, kSeekFromStart), 0) << "an absolute seek clears it";
    EXPECT_EQ(streamSeek(ref, 0, kSeekFromEnd), 0);
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, 10u);
    // A target before the start is refused instead of wrapping round.
    EXPECT_EQ(streamSeek(ref, -11, kSeekFromCurrent), kErrInvalidArgument);
    // The refused seek to 10 - 11 = -1 has not moved the position.
    streamTell(ref, &position);
    EXPECT_EQ(position, 10u);
    freeStream(ref);
}

TEST_F(StreamTest, MemoryStreamReadsWritesAndGrowsAcrossBlocks) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(16, &ref, 1), 0);
    std::string written;
    for (int i = 0; i < 3000; ++i) {
        written += static_cast<char>('a' + i % 26);
    }
    // Seven divides no power of two, so chunks straddle any boundary at such a size. The last
    // chunk holds 4 bytes, since 428 * 7 = 2996.
    for (std::size_t at = 0; at < written.size(); at += 7) {
        const auto count =
            static_cast<std::uint32_t>(std::min<std::size_t>(7, written.size() - at));
        ASSERT_EQ(streamWrite(count, ref, written.data() + at), 0);
    }
    // Reading 2990 bytes from 5 ends at 2995, so the read spans the written chunks without
    // touching either end.
    ASSERT_EQ(streamSeek(ref, 5, kSeekFromStart), 0);
    std::string read(2990, '\0');
    ASSERT_EQ(streamRead(read.data(), ref, 2990), 0);
    EXPECT_EQ(read, written.substr(5, 2990));
    std::uint32_t length = 0;
    // The contents come back as one contiguous block. Taking them also frees the stream, so there
    // is no freeStream here.
    auto* contents = static_cast<char*>(streamTakeContents(ref, &length));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(std::string(contents, length), written);
    freeWithReserve(contents);
}

// Writes and reads at scattered positions over many blocks, against a plain
// copy: a read or write behind, inside or beyond the block the last one ended
// in finds its bytes, and overwriting in the middle keeps what surrounds it.
TEST_F(StreamTest, MemoryStreamScatteredAccessOverManyBlocks) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(16, &ref, 1), 0);
    std::string model;
    for (int i = 0; i < 20000; ++i) {
        model += static_cast<char>('a' + i % 26);
    }
    for (std::size_t at = 0; at < model.size(); at += 13) {
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(13, model.size() - at));
        ASSERT_EQ(streamWrite(count, ref, model.data() + at), 0);
    }
    // A fixed seed makes each run visit the same positions, so a failing step number can be
    // reproduced.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat with short periods, so they are shifted out
        // before the remainder is taken.
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 400; ++step) {
        // The start is at most 19399 and the count at most 599, so an access ends by 19998. No
        // write extends the 20000 bytes and no read meets the end.
        const std::uint32_t at = next(static_cast<std::uint32_t>(model.size() - 600));
        const std::uint32_t count = 1 + next(599);
        ASSERT_EQ(streamSeek(ref, at, kSeekFromStart), 0);
        // Every third step overwrites with capitals, which stand out from the lowercase fill, and
        // the model gets the same change so that later reads can be compared.
        if (step % 3 == 0) {
            const std::string bytes(count, static_cast<char>('A' + step % 26));
            ASSERT_EQ(streamWrite(count, ref, bytes.data()), 0);
            model.replace(at, count, bytes);
        } else {
            std::string read(count, '\0');
            ASSERT_EQ(streamRead(read.data(), ref, count), 0);
            ASSERT_EQ(read, model.substr(at, count)) << "step " << step;
        }
    }
    std::uint32_t length = 0;
    auto* contents = static_cast<char*>(streamTakeContents(ref, &length));
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(std::string(contents, length), model);
    freeWithReserve(contents);
}

TEST_F(StreamTest, MemoryStreamOverABlockFailsAReadPastItsEnd) {
    auto* block = static_cast<unsigned char*>(allocWithReserve(2048, kAllocZero));
    StreamRef ref = 0;
    ASSERT_EQ(openMemoryStreamOn(block, &ref, 2048), 0);
    std::vector<unsigned char> buffer(2049);
    // One byte more than the block holds fails the whole read: the position stays at 0 instead of
    // moving to 2048.
    EXPECT_EQ(streamRead(buffer.data(), ref, 2049), kErrEndOfData);
    std::uint32_t position = 1;
    streamTell(ref, &position);
    EXPECT_EQ(position, 0u);
    freeStream(ref);
}

// A memory stream reads only what was written into it, never the zeros of
// its blocks beyond: an empty one has nothing, a written one ends at its size.
TEST_F(StreamTest, MemoryStreamReadsStopAtItsSize) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    unsigned char byte = 7;
    EXPECT_EQ(streamRead(&byte, ref, 1), kErrEndOfData);
    EXPECT_EQ(byte, 7);
    // End of data sticks, so without this seek the next call could return the old error rather
    // than its own.
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    const unsigned char* scratch = nullptr;
    EXPECT_EQ(streamReadToScratch(ref, &scratch, 4), kErrEndOfData);
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    void* block = nullptr;
    EXPECT_EQ(streamReadNew(ref, 16, &block), kErrEndOfData);
    EXPECT_EQ(block, nullptr);

    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    const std::vector<unsigned char> written = bytesOf("abc");
    ASSERT_EQ(streamWrite(3, ref, written.data()), 0);
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    // Asking for 4 of 3 written bytes is an error, not a short read; after a seek, exactly 3
    // succeed.
    std::vector<unsigned char> buffer(4, 0);
    EXPECT_EQ(streamRead(buffer.data(), ref, 4), kErrEndOfData);
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    ASSERT_EQ(streamRead(buffer.data(), ref, 3), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 3), "abc");
    freeStream(ref);
}

TEST_F(StreamTest, BlockGrowth) {
    struct Case {
        std::uint32_t size, needed, expected;
    };
    // The results fit an eighth of the size, held between 1024 and 16384, then raised to the need:
    // 40000 / 8 = 5000, 2048 / 8 = 256 becomes 1024, 1048576 / 8 = 131072 becomes 16384, and a
    // need of 3000 wins over 1024.
    for (const Case& c : {Case{2048, 100, 1024}, Case{40000, 100, 5000}, Case{100, 3000, 3000},
                          Case{4096, 1, 1024}, Case{1048576, 1, 16384}}) {
        EXPECT_EQ(memoryBlockGrowth(c.size, c.needed), c.expected) << c.size;
    }
}

TEST_F(StreamTest, TakeContentsAfterClose) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(streamWrite(5, ref, "hello"), 0);
    StreamStatistics statistics{};
    // Closing reports the stream's error and statistics but keeps the handle and contents, so they
    // can still be taken.
    EXPECT_EQ(closeFileStream(&statistics, ref), 0);
    EXPECT_EQ(statistics.size, 5u);
    std::uint32_t length = 0;
    void* contents = streamTakeContents(ref, &length);
    ASSERT_EQ(length, 5u);
    EXPECT_EQ(std::memcmp(contents, "hello", 5), 0);
    freeWithReserve(contents);
    EXPECT_EQ(streamError(ref), kErrBadFileHandle) << "the stream is freed";
}

TEST_F(StreamTest, ContentsOfAStreamThatMissedAWriteAreNeverTaken) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(streamWrite(5, ref, "hello"), 0);
    // Every allocation is refused from here, so the 5000 bytes cannot get the room they need.
    setHeapRefusalHook([](std::size_t) { return true; });
    std::vector<char> big(5000, 'x');
    EXPECT_EQ(streamWrite(5000, ref, big.data()), kResultOutOfMemory);
    setHeapRefusalHook(nullptr);
    // The hook is already gone, so this is the error kept from the failed write. Passing no
    // statistics is accepted.
    EXPECT_EQ(closeFileStream(nullptr, ref), kResultOutOfMemory);
    std::uint32_t length = 9;
    // Handing out "hello" alone would pass off incomplete data as whole. The refusal also zeroes
    // the length and leaves the stream to be freed by the caller.
    EXPECT_EQ(streamTakeContents(ref, &length), nullptr);
    EXPECT_EQ(length, 0u);
    freeStream(ref);
}

TEST_F(StreamTest, ReadAllRestoresThePosition) {
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStreamCopy(&ref, 4, "abcd", 1), 0);
    ASSERT_EQ(streamSeek(ref, 3, kSeekFromStart), 0);
    char small[3];
    std::uint32_t length = 0;
    // A buffer that is too small does not leave an error on the stream: the next call succeeds.
    EXPECT_EQ(streamReadAll(ref, small, 3, &length), kErrBufferTooSmall);
    // The zero fill supplies the terminator that the string comparison needs after the 4 bytes.
    char all[8] = {};
    ASSERT_EQ(streamReadAll(ref, all, 8, &length), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_STREQ(all, "abcd");
    std::uint32_t position = 0;
    streamTell(ref, &position);
    EXPECT_EQ(position, 3u);
    freeStream(ref);
}

TEST_F(StreamTest, NullStreamCountsWritesAndDeliversNothing) {
    StreamRef ref = 0;
    ASSERT_EQ(newNullStream(&ref), 0);
    EXPECT_EQ(streamWrite(9, ref, "123456789"), 0);
    std::uint32_t size = 0;
    streamSize(ref, &size);
    EXPECT_EQ(size, 9u);
    char buffer[4] = {1, 2, 3, 4};
    // A read of zero bytes succeeds and leaves the buffer alone.
    EXPECT_EQ(streamRead(buffer, ref, 0), 0);
    EXPECT_EQ(buffer[0], 1);
    freeStream(ref);
}

TEST_F(StreamTest, ReadLineSplitsOnEveryLineEndAndDropsAnUnterminatedLast) {
    struct Case {
        std::string_view bytes;
        std::vector<std::u16string> lines;
    };
    // CR LF counts as one line end, and a lone CR or LF also ends a line. In "a\r" nothing follows
    // the CR, and no line is expected. The byte 0xff is not valid UTF-8 and becomes U+FFFD.
    const Case cases[] = {
        {"a\r\nb\rc\n", {u"a", u"b", u"c"}},
        {"a\nb", {u"a"}},
        {"a\r", {}},
        {"\n\n", {u"", u""}},
        {"caf\xc3\xa9 \xe2\x82\xac\n", {u"caf\u00e9 \u20ac"}},
        {"x\xff"
         "y\n",
         {u"x\uFFFDy"}},
        {"\xf0\x9f\x98\x80\n", {u"\U0001F600"}},
    };
    for (const Case& c : cases) {
        StreamRef ref = 0;
        ASSERT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(c.bytes.size()),
                                      c.bytes.data(), 1),
                  0);
        std::vector<std::u16string> lines;
        std::u16string line;
        VqdErrTag result = 0;
        // Any nonzero result ends the loop, so the check after it makes sure that it was end of
        // data and not another failure.
        while ((result = streamReadLine(ref, &line)) == 0) {
            lines.push_back(line);
        }
        EXPECT_EQ(result, kErrEndOfData);
        EXPECT_EQ(lines, c.lines) << c.bytes;
        freeStream(ref);
    }
}

}  // namespace
}  // namespace trellion
