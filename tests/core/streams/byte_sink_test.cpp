/*
 * Checks the byte sinks and the typed streams on top of them. A sink moves raw bytes to or from an
 * engine stream or a C file; the write and read streams turn numbers into bytes in a chosen order
 * and pass them to a sink. The limiting sink wraps another one and confines reading to a region.
 * Sinks keep no position apart from their stream's, and failures come out as thrown codes or
 * standard exceptions.
 */
#include "core/streams/byte_sink.h"

#include <cstring>
#include <string>
#include <vector>

#include "../stream_contents.h"
#include "core/records/chunk_record.h"
#include "core/streams/byte_stream.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class ByteSinkTest : public testing::EngineTest {
  protected:
    // The bytes hold their own offset, so a value read tells where it was read: after a seek to
    // 40, the first byte is 40. The caller frees the stream.
    StreamRef memoryStream(std::uint32_t bytes) {
        std::vector<unsigned char> data(bytes);
        for (std::uint32_t i = 0; i < bytes; ++i) {
            data[i] = static_cast<unsigned char>(i);
        }
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStreamCopy(&ref, bytes, data.data(), 1), 0);
        return ref;
    }
};

TEST_F(ByteSinkTest, StreamSinkCountsWhatIsLeft) {
    const StreamRef ref = memoryStream(100);
    ASSERT_EQ(streamSeek(ref, 40, kSeekFromStart), 0);
    qrn_charade_CSink sink(ref);
    EXPECT_EQ(sink.readAvailable(), 60u);
    EXPECT_EQ(sink.writeAvailable(), kUnlimitedWritable);
    unsigned char buffer[10];
    sink.read(buffer, 10);
    EXPECT_EQ(buffer[0], 40);
    EXPECT_EQ(sink.readAvailable(), 50u);
    EXPECT_EQ(sink.position(), 50u);
    // reset goes back to the start and gives the number of bytes readable from there.
    EXPECT_EQ(sink.reset(), 100u);
    freeStream(ref);
}

// The failed write happens before the sink exists. The sink's own one-byte write then throws that
// earlier code, as the error stays on the stream.
TEST_F(ByteSinkTest, StreamSinkThrowsTheStickyError) {
    unsigned char buffer[2];
    StreamRef ref = 0;
    ASSERT_EQ(newFixedBufferStream(buffer, 2, 1, &ref), 0);
    ASSERT_EQ(streamWrite(3, ref, "abc"), kErrFixedBufferFull);
    qrn_charade_CSink sink(ref);
    // EXPECT_THROW checks the type alone, so the inner handler compares the value and throws it
    // on.
    EXPECT_THROW(
        {
            try {
                sink.write("a", 1);
            } catch (VqdErrTag code) {
                EXPECT_EQ(code, kErrFixedBufferFull);
                throw;
            }
        },
        VqdErrTag);
    EXPECT_EQ(sink.writeAvailable(), 0u);
    freeStream(ref);
}

// With swapping on, the high byte comes first: 0x1234 gives 12 34, and 1.0, whose bits are
// 0x3FF0000000000000, begins 3F F0. The flag is no part of the data, so the reader must be set to
// the same value as the writer.
TEST_F(ByteSinkTest, SwapFlagPicksTheByteOrder) {
    struct Case {
        bool swap;
        std::vector<unsigned char> expected;
    };
    for (const Case& c : {Case{true, {0, 0, 0, 2, 0x12, 0x34, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 7}},
                          Case{false, {2, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 7}}}) {
        StreamRef ref = 0;
        ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
        {
            qrn_charade_CSink sink(ref);
            qrn_CWriteStream out(sink);
            out.setSwapsBytes(c.swap);
            EXPECT_EQ(out.swapsBytes(), c.swap);
            // The braces fix the argument's type, which is signed in the file test below.
            out.write32(std::uint32_t{2});
            out.write16(std::uint16_t{0x1234});
            out.write64(1.0);
            out.writeUInt8(7);
        }
        EXPECT_EQ(testing::streamContents(ref), c.expected);

        ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
        qrn_charade_CSink sink(ref);
        qrn_CReadStream in(sink);
        in.setSwapsBytes(c.swap);
        EXPECT_EQ(in.readUInt32(), 2u);
        EXPECT_EQ(in.readUInt16(), 0x1234);
        EXPECT_EQ(in.readDouble(), 1.0);
        EXPECT_EQ(in.readUInt8(), 7);
        freeStream(ref);
    }
}

TEST_F(ByteSinkTest, ArraysRoundTripInBothOrders) {
    const std::uint16_t shorts[] = {1, 0xFFFE, 0x1234};
    const std::uint32_t longs[] = {0xDEADBEEF, 5};
    const float floats[] = {1.5f, -2.0f};
    const double doubles[] = {3.25, -0.0};
    for (bool swap : {true, false}) {
        StreamRef ref = 0;
        ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
        {
            qrn_charade_CSink sink(ref);
            qrn_CWriteStream out(sink);
            out.setSwapsBytes(swap);
            out.writeArray16(shorts, 3);
            out.writeArray32(longs, 2);
            out.writeArray32(floats, 2);
            out.writeArray64(doubles, 2);
        }
        // The first value is the 16-bit 1, so its leading byte is 0 when swapped and 1 when not.
        EXPECT_EQ(testing::streamContents(ref)[0], swap ? 0 : 1);
        ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
        qrn_charade_CSink sink(ref);
        qrn_CReadStream in(sink);
        in.setSwapsBytes(swap);
        std::uint16_t shortsBack[3];
        std::uint32_t longsBack[2];
        float floatsBack[2];
        double doublesBack[2];
        in.readArray16(shortsBack, 3);
        in.readArray32(longsBack, 2);
        in.readArray32(floatsBack, 2);
        in.readArray64(doublesBack, 2);
        // Bytes are compared rather than values, because -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ(std::memcmp(shortsBack, shorts, sizeof shorts), 0);
        EXPECT_EQ(std::memcmp(longsBack, longs, sizeof longs), 0);
        EXPECT_EQ(std::memcmp(floatsBack, floats, sizeof floats), 0);
        EXPECT_EQ(std::memcmp(doublesBack, doubles, sizeof doubles), 0);
        freeStream(ref);
    }
}

// A read past the limit first delivers what is left, here bytes 0 to 3, and then throws. Writing
// is refused outright.
TEST_F(ByteSinkTest, LimitingSinkStopsAtItsLimitAndDrainsTheRestWhenItGoes) {
    const StreamRef ref = memoryStream(20);
    qrn_charade_CSink inner(ref);
    {
        qrn_CLimitingReadSink limited(inner, 4);
        unsigned char buffer[6] = {};
        try {
            limited.read(buffer, 6);
            ADD_FAILURE() << "no underflow";
        } catch (const std::underflow_error& error) {
            EXPECT_STREQ(error.what(), "qrn_CLimitingReadSink - underflow");
        }
        EXPECT_EQ(buffer[3], 3);
        EXPECT_EQ(limited.readAvailable(), 0u);
        try {
            limited.write("x", 1);
            ADD_FAILURE() << "no overflow";
        } catch (const std::overflow_error& error) {
            EXPECT_STREQ(error.what(), "qrn_CLimitingReadSink - overflow");
        }
    }
    // The region was used up, so the destructor had nothing to drain.
    EXPECT_EQ(inner.position(), 4u) << "nothing more is consumed after the underflow";
    {
        qrn_CLimitingReadSink limited(inner, 10);
        unsigned char byte = 0;
        limited.read(&byte, 1);
        EXPECT_EQ(byte, 4);
    }
    // One byte of ten was read from position 4; the destructor reads the other nine, so the next
    // reader starts at 14 whatever the region's user left over.
    EXPECT_EQ(inner.position(), 14u) << "the rest of the region is drained";
    freeStream(ref);
}

// Two bytes remain after the seek to 6, but the region claims five. A destructor must not let the
// exception out, so the failure shows in the stream's error instead.
TEST_F(ByteSinkTest, LimitingSinkDestructorSwallowsAFailingInnerSink) {
    // The inner sink promises more than its stream has: draining hits the end.
    const StreamRef ref = memoryStream(8);
    qrn_charade_CSink inner(ref);
    ASSERT_EQ(streamSeek(ref, 6, kSeekFromStart), 0);
    { qrn_CLimitingReadSink limited(inner, 5); }
    EXPECT_EQ(streamError(ref), kErrEndOfData);
    freeStream(ref);
}

// reset takes the file back to its start between writing and reading, and the number comes back
// with its sign. One byte more runs past the 4 written and throws a code, as an engine stream
// does.
TEST_F(ByteSinkTest, FileSinkReadsAndWritesARunTimeFile) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        qrn_COS_FileSink sink(file);
        qrn_CWriteStream out(sink);
        out.write32(std::int32_t{-2});
        EXPECT_EQ(sink.size(), 4u);
        sink.reset();
        qrn_CReadStream in(sink);
        EXPECT_EQ(in.readInt32(), -2);
        EXPECT_THROW(in.readUInt8(), VqdErrTag);
    }
    // The test closes the file itself, once the sink is gone.
    std::fclose(file);
}

}  // namespace
}  // namespace trellion
