/*
 * Checks packed DIBs (header, colour table, pixel rows in one block of memory) and the stream
 * block that wraps them. A block has a 12-byte header of tag, version and length, high byte first,
 * and then the DIB. The helpers build DIBs and blocks by hand, so that a test can make a header
 * disagree with its data. readDibBlock must then give no picture and still leave the stream just
 * after the block's claimed bytes.
 */
#include "core/records/dib_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "../stream_contents.h"
#include "core/records/chunk_record.h"
#include "core/streams/byte_order.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

using DibBlockTest = testing::EngineTest;

// A usedColours of 0 means the full table of the bit depth, 256 entries at 8 bits.
struct DibSpec {
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount;
    std::uint32_t usedColours;
};

// A packed DIB with its colour table and rows filled with recognisable bytes;
// `length` 0 takes the length the header asks for.
std::vector<unsigned char> packedDib(const DibSpec& spec, std::size_t length = 0) {
    // The builder relies on packedDibLength for its size. Tests with absurd sizes pass a length of
    // their own, or this would ask for gigabytes.
    DibHeader header{40, spec.width, spec.height, 1, spec.bitCount, 0, spec.usedColours};
    const std::size_t wanted = length != 0 ? length : packedDibLength(header, false);
    // At least 40 bytes are allocated so that the header stores below stay in bounds; the resize
    // at the end cuts back to a shorter wanted length, such as 30.
    std::vector<unsigned char> bytes(std::max<std::size_t>(wanted, 40), 0x5A);
    storeU32(&bytes[0], 40);
    storeU32(&bytes[4], static_cast<std::uint32_t>(spec.width));
    storeU32(&bytes[8], static_cast<std::uint32_t>(spec.height));
    bytes[12] = 1;
    bytes[13] = 0;
    bytes[14] = static_cast<unsigned char>(spec.bitCount);
    bytes[15] = static_cast<unsigned char>(spec.bitCount >> 8);
    // Clears the rest of the header, compression at 16 included, so it must run before the colour
    // count is stored at 32.
    for (int i = 16; i < 40; ++i) {
        bytes[i] = 0;
    }
    storeU32(&bytes[32], spec.usedColours);
    bytes.resize(wanted);
    return bytes;
}

// The new handle belongs to the caller; the tests pass it straight to a GlobalMemoryHolder.
GlobalHandle globalCopy(const std::vector<unsigned char>& bytes) {
    GlobalHandle handle = globalAlloc(bytes.size(), 0);
    std::memcpy(globalLock(handle), bytes.data(), bytes.size());
    return handle;
}

// Rows are padded to four bytes and colours take four each. Width 3 at 24 bits is 9 bytes, padded
// to 12, so two rows give 40 + 24 = 64. Width 33 at 1 bit needs 5 bytes, padded to 8: 40 + 2 * 4 +
// 8 = 56. A negative height counts by its magnitude.
TEST_F(DibBlockTest, SizeArithmetic) {
    struct Case {
        DibSpec spec;
        std::uint32_t colours;
        std::uint64_t rowBytes;
        std::uint64_t length;
    };
    const Case cases[] = {
        {{3, 2, 24, 0}, 0, 12, 64},  {{1, 1, 8, 0}, 256, 4, 1068}, {{1, 1, 8, 16}, 16, 4, 108},
        {{3, -2, 24, 0}, 0, 12, 64}, {{33, 1, 1, 0}, 2, 8, 56},
    };
    for (const Case& c : cases) {
        const DibHeader header{40, c.spec.width,      c.spec.height, 1, c.spec.bitCount,
                               0,  c.spec.usedColours};
        EXPECT_EQ(dibColourCount(header), c.colours);
        EXPECT_EQ(dibRowBytes(header.width, dibBitsPerPixel(header)), c.rowBytes);
        EXPECT_EQ(packedDibLength(header, false), c.length);
        // The second argument adds the 12 bytes of the block header.
        EXPECT_EQ(packedDibLength(header, true), c.length + 12);
    }
    GlobalMemoryHolder dib(globalCopy(packedDib({3, 2, 24, 0})));
    // packedDibSize counts the block header, 64 + 12 = 76, and dibBlockLength does not.
    EXPECT_EQ(packedDibSize(dib.handle()), 76u);
    EXPECT_EQ(dibBlockLength(dib.handle()), 64u);
}

TEST_F(DibBlockTest, BitsPointerSkipsHeaderColoursAndBitFields) {
    std::vector<unsigned char> dib = packedDib({1, 1, 8, 16});
    EXPECT_EQ(dibBitsPointer(dib.data()) - dib.data(), 40 + 64);
    // With bit fields, three 32-bit masks add 12 bytes before the pixels.
    storeU32(&dib[16], kDibBitFields);
    EXPECT_EQ(dibBitsPointer(dib.data()) - dib.data(), 40 + 64 + 12);
    // The old 12-byte header has 16-bit fields and colours of three bytes. Its depth of 4 bits
    // gives 16 colours, so the pixels start at 12 + 48 = 60.
    const unsigned char core[12] = {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 4, 0};
    EXPECT_EQ(dibBitsPointer(core) - core, 12 + 3 * 16);
}

// The DIB bytes go through unswapped; only the block header is written high byte first. Its last
// four bytes, 00 00 04 2C, are 1068, the length of the DIB without the 12 header bytes.
TEST_F(DibBlockTest, WritesAndReadsBackByteForByte) {
    const std::vector<unsigned char> dib = packedDib({1, 1, 8, 0});
    GlobalMemoryHolder holder(globalCopy(dib));
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    {
        qrn_charade_CSink sink(ref);
        qrn_CWriteStream out(sink);
        writeDibBlock(out, holder.handle());
    }
    const std::vector<unsigned char> bytes = testing::streamContents(ref);
    const std::vector<unsigned char> header = {0x20, 0x44, 0x49, 0x42, 0,    0,
                                               0,    2,    0,    0,    0x04, 0x2C};
    ASSERT_EQ(bytes.size(), 12u + 1068u);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bytes.begin() + 12));

    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    qrn_charade_CSink sink(ref);
    qrn_CReadStream in(sink);
    GlobalMemoryHolder back(readDibBlock(in));
    ASSERT_NE(back.handle(), nullptr);
    ASSERT_EQ(globalSize(back.handle()), dib.size());
    EXPECT_EQ(std::memcmp(back.lock(), dib.data(), dib.size()), 0);
    freeStream(ref);
}

TEST_F(DibBlockTest, PictureChunkCarriesTheBlock) {
    GlobalMemoryHolder dib(globalCopy(packedDib({3, 2, 24, 0})));
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    // The chunk length must cover the block header too, hence packedDibSize. Reading the chunk
    // header back then leaves exactly 76 bytes; that is even, so no pad byte is due.
    ASSERT_EQ(streamWriteChunkHeader(static_cast<std::uint32_t>(packedDibSize(dib.handle())),
                                     kPictureChunkTag, nullptr, ref),
              0);
    {
        qrn_charade_CSink sink(ref);
        qrn_CWriteStream out(sink);
        writeDibBlock(out, dib.handle());
    }
    ASSERT_EQ(streamSeek(ref, 0, kSeekFromStart), 0);
    std::uint32_t tag = 0, length = 0;
    ASSERT_EQ(streamReadChunkHeader(ref, &tag, &length, nullptr), 0);
    EXPECT_EQ(tag, kPictureChunkTag);
    EXPECT_EQ(length, 76u);
    qrn_charade_CSink sink(ref);
    EXPECT_EQ(sink.readAvailable(), 76u);
    freeStream(ref);
}

// The body of a DIB block (as written with swapping on) around `dib`.
std::vector<unsigned char> dibBlock(std::uint32_t tag, std::uint32_t version,
                                    const std::vector<unsigned char>& dib, std::uint32_t length) {
    // The length is a parameter apart from the DIB's real size, so that a test can claim more than
    // is there.
    std::vector<unsigned char> bytes(12 + dib.size());
    storeU32(&bytes[0], reverseBytes32(tag));
    storeU32(&bytes[4], reverseBytes32(version));
    storeU32(&bytes[8], reverseBytes32(length));
    std::copy(dib.begin(), dib.end(), bytes.begin() + 12);
    return bytes;
}

// Holds the stream position along with the result, as a refused block must still be consumed in
// full.
struct ReadOutcome {
    bool picture;
    std::uint32_t positionAfter;
};

ReadOutcome readBlock(const std::vector<unsigned char>& bytes) {
    StreamRef ref = 0;
    EXPECT_EQ(newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1),
              0);
    ReadOutcome outcome{false, 0};
    {
        qrn_charade_CSink sink(ref);
        qrn_CReadStream in(sink);
        // A null handle and a thrown code both count as no picture. Catching here lets the
        // position be read after a failure as well.
        try {
            GlobalMemoryHolder dib(readDibBlock(in));
            outcome.picture = dib.handle() != nullptr;
        } catch (VqdErrTag) {
        }
    }
    streamTell(ref, &outcome.positionAfter);
    freeStream(ref);
    return outcome;
}

// Versions 1 and 2 are read; version 3 or a foreign tag gives no picture. Either way the stream
// stops at 12 + 1068 = 1080, before the extra byte, so the data behind an unknown block stays
// readable.
TEST_F(DibBlockTest, BlocksOfAnotherTagOrANewerVersionAreSkippedByTheirLength) {
    const std::vector<unsigned char> dib = packedDib({1, 1, 8, 0});
    const auto size = static_cast<std::uint32_t>(dib.size());
    struct Case {
        std::uint32_t tag, version;
        bool picture;
    };
    for (const Case& c : {Case{kDibBlockTag, 2, true}, Case{kDibBlockTag, 1, true},
                          Case{kDibBlockTag, 3, false}, Case{0x20474E50, 2, false}}) {
        std::vector<unsigned char> bytes = dibBlock(c.tag, c.version, dib, size);
        bytes.push_back(0xEE);  // whatever follows the block stays unread
        const ReadOutcome outcome = readBlock(bytes);
        EXPECT_EQ(outcome.picture, c.picture) << c.version;
        EXPECT_EQ(outcome.positionAfter, 12 + size);
    }
}

// The block lengths are honest here; the DIB inside is what lies. So the whole block is consumed
// even though it yields nothing.
TEST_F(DibBlockTest, DamagedDibsNeverYieldAPicture) {
    // At four bytes a colour this is 0x100000000 bytes, which is 0 in 32 bits; sizes have to be
    // worked out in 64 bits for the table to be seen as too long.
    const std::uint32_t hugeColours = 0x40000000;
    struct Case {
        const char* what;
        std::vector<unsigned char> dib;
    };
    std::vector<unsigned char> wideHeader = packedDib({1, 1, 24, 0});
    storeU32(&wideHeader[0], 4000);
    std::vector<unsigned char> shortHeader = packedDib({1, 1, 24, 0}, 30);
    std::vector<unsigned char> oddDepth = packedDib({1, 1, 24, 0});
    oddDepth[14] = 7;
    std::vector<unsigned char> manyPlanes = packedDib({1, 1, 24, 0});
    manyPlanes[12] = 200;
    // INT32_MIN has no positive counterpart in 32 bits, so its magnitude needs a wider type. Its
    // rows of 4 bytes also come to 2^33, again 0 in 32 bits.
    const Case cases[] = {
        {"rows past the block", packedDib({1000, 1000, 24, 0}, 100)},
        {"height of the most negative value", packedDib({1, INT32_MIN, 8, 0}, 2000)},
        {"colour table past the block", packedDib({1, 1, 8, hugeColours}, 2000)},
        {"header size past the block", wideHeader},
        {"block shorter than a header", shortHeader},
        {"bit count of no known depth", oddDepth},
        {"planes times bit count of no known depth", manyPlanes},
        {"no width", packedDib({0, 1, 24, 0}, 100)},
        {"no height", packedDib({1, 0, 24, 0}, 100)},
    };
    for (const Case& c : cases) {
        const auto length = static_cast<std::uint32_t>(c.dib.size());
        const ReadOutcome outcome = readBlock(dibBlock(kDibBlockTag, 2, c.dib, length));
        EXPECT_FALSE(outcome.picture) << c.what;
        EXPECT_EQ(outcome.positionAfter, 12 + length) << c.what;
    }
}

// Three bytes follow a claimed length of nearly 4 GB. The small largest request shows that the
// claim is checked against the data before memory is taken for it.
TEST_F(DibBlockTest, LengthBeyondTheDataIsRefusedBeforeAllocating) {
    std::size_t largestRequest = 0;
    setHeapRefusalHook([&](std::size_t size) {
        largestRequest = std::max(largestRequest, size);
        return false;
    });
    const ReadOutcome outcome = readBlock(dibBlock(kDibBlockTag, 2, {1, 2, 3}, 0xFFFFFF00));
    EXPECT_FALSE(outcome.picture);
    EXPECT_LT(largestRequest, 4096u);
}

// The 2 x 2 DIB needs 40 + 2 * 8 = 56 bytes and is cut to 50. The error carries the memory code,
// though the cause is a block too short for its header's claims, and its text is empty.
TEST_F(DibBlockTest, ShortBlockAndEmptyHolderCopy) {
    std::vector<unsigned char> dib = packedDib({2, 2, 24, 0});
    dib.resize(50);
    GlobalMemoryHolder shortBlock(globalCopy(dib));
    try {
        dibBlockLength(shortBlock.handle());
        ADD_FAILURE() << "no error for a short block";
    } catch (const qrn_XPlatformError& error) {
        EXPECT_EQ(error.code(), kPlatformErrorNotEnoughMemory);
        EXPECT_STREQ(error.what(), "");
    }
    GlobalMemoryHolder empty;
    // Copying a null handle is allowed and leaves the holder empty.
    empty.copy(nullptr);
    EXPECT_EQ(empty.handle(), nullptr);
}

}  // namespace
}  // namespace trellion
