/*
 * Works out the layout of device-independent bitmaps from their headers and stores them as tagged
 * blocks in a stream. readDibHeader turns both the short core header and the longer info header
 * into one DibHeader, from which the size and offset functions calculate. Writing takes its length
 * from the header, not from the size of the memory block. Reading checks the finished bytes with
 * dibFitsLength before a handle is passed on.
 */
#include "core/records/dib_block.h"

#include <cstdlib>

#include "core/streams/byte_order.h"

namespace trellion {
namespace {

// A negative height marks rows stored from the top down, so only its size counts. Widening comes
// first because the absolute value of -2147483648 does not fit in 32 bits.
std::uint64_t rowCount(std::int32_t height) {
    return static_cast<std::uint64_t>(std::llabs(static_cast<long long>(height)));
}

std::uint32_t supportedDepth(std::uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return bitsPerPixel;
        default:
            return 0;
    }
}

// The offset of the pixel bits, as dibBitsPointer finds them.
std::uint64_t bitsOffset(const DibHeader& header) {
    // Palette entries take 3 bytes after a core header and 4 after an info header. At 8 bits per
    // pixel the bits start at 12 + 768 = 780 or, with a full palette, at 40 + 1024 = 1064.
    if (header.headerSize == kDibCoreHeaderBytes) {
        return kDibCoreHeaderBytes + 3ull * dibPaletteSize(header.bitCount);
    }
    return header.headerSize + 4ull * dibColourCount(header) +
           (header.compression == kDibBitFields ? 12 : 0);
}

const unsigned char* lockedDib(GlobalHandle dib) {
    const auto* bytes = static_cast<const unsigned char*>(globalLock(dib));
    if (bytes == nullptr) {
        throw qrn_XPlatformError(kPlatformErrorInvalidHandle);
    }
    return bytes;
}

}  // namespace

bool readDibHeader(const unsigned char* bytes, std::size_t available, DibHeader* out) {
    if (available < 4) {
        return false;
    }
    *out = DibHeader{};
    out->headerSize = loadU32(bytes);
    // The core header has 16-bit dimensions and no compression or colour count, so those two
    // fields keep the zeros set above.
    if (out->headerSize == kDibCoreHeaderBytes && available >= kDibCoreHeaderBytes) {
        out->width = loadU16(bytes + 4);
        out->height = loadU16(bytes + 6);
        out->planes = loadU16(bytes + 8);
        out->bitCount = loadU16(bytes + 10);
        return true;
    }
    // Any other header size is read with the info layout; whether the size itself makes sense is
    // left to dibFitsLength.
    if (available < kDibInfoHeaderBytes) {
        return false;
    }
    out->width = static_cast<std::int32_t>(loadU32(bytes + 4));
    out->height = static_cast<std::int32_t>(loadU32(bytes + 8));
    out->planes = loadU16(bytes + 12);
    out->bitCount = loadU16(bytes + 14);
    out->compression = loadU32(bytes + 16);
    out->usedColours = loadU32(bytes + 32);
    return true;
}

std::uint32_t dibBitsPerPixel(const DibHeader& header) {
    return std::uint32_t{header.planes} * header.bitCount;
}

// Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 gives 4
// units, so a row takes 16 bytes.
std::uint64_t dibRowBytes(std::int64_t width, std::uint32_t bitsPerPixel) {
    return (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

std::uint32_t dibPaletteSize(std::uint32_t bitsPerPixel) {
    return bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
}

// A count in the header wins at every depth, so a 24-bit bitmap can carry a colour table too;
// otherwise 8 bits give 256 and 24 bits give 0.
std::uint32_t dibColourCount(const DibHeader& header) {
    return header.usedColours != 0 ? header.usedColours : dibPaletteSize(dibBitsPerPixel(header));
}

std::uint64_t packedDibLength(const DibHeader& header, bool withBlockHeader) {
    const std::uint64_t rows =
        dibRowBytes(header.width, dibBitsPerPixel(header)) * rowCount(header.height);
    return kDibInfoHeaderBytes + 4ull * dibColourCount(header) + rows +
           (withBlockHeader ? kDibBlockHeaderBytes : 0);
}

bool dibFitsLength(const unsigned char* dib, std::size_t length) {
    DibHeader header{};
    if (!readDibHeader(dib, length, &header)) {
        return false;
    }
    const std::uint32_t depth = supportedDepth(dibBitsPerPixel(header));
    const bool knownHeader =
        header.headerSize == kDibCoreHeaderBytes || header.headerSize >= kDibInfoHeaderBytes;
    // A negative height passes, since it only sets the row order, but a width must be positive.
    if (!knownHeader || depth == 0 || header.width <= 0 || header.height == 0 ||
        header.headerSize > length) {
        return false;
    }
    const std::uint64_t rows = dibRowBytes(header.width, depth) * rowCount(header.height);
    // For info headers the packed length must fit as well. It is the same length that
    // dibBlockLength demands, so a bitmap accepted here can be written out again.
    return bitsOffset(header) + rows <= length &&
           (header.headerSize == kDibCoreHeaderBytes || packedDibLength(header, false) <= length);
}

// There is no length to check against, so the caller must know that the header is complete.
const unsigned char* dibBitsPointer(const unsigned char* header) {
    DibHeader fields{};
    readDibHeader(header, kDibInfoHeaderBytes, &fields);
    return header + bitsOffset(fields);
}

std::uint64_t packedDibSize(GlobalHandle dib) {
    DibHeader header{};
    if (!readDibHeader(lockedDib(dib), globalSize(dib), &header)) {
        throw qrn_XPlatformError(kPlatformErrorNotEnoughMemory);
    }
    // Counts the block header as well, unlike dibBlockLength, which gives the bitmap alone.
    return packedDibLength(header, true);
}

std::uint32_t dibBlockLength(GlobalHandle dib) {
    DibHeader header{};
    // The memory block may be larger than the bitmap; the surplus is not part of the length and is
    // not written.
    if (!readDibHeader(lockedDib(dib), globalSize(dib), &header) ||
        globalSize(dib) < packedDibLength(header, false)) {
        throw qrn_XPlatformError(kPlatformErrorNotEnoughMemory);
    }
    return static_cast<std::uint32_t>(packedDibLength(header, false));
}

void writeDibBlock(qrn_CWriteStream& stream, GlobalHandle dib) {
    // Measured before the first write, so a bitmap that is refused by an exception leaves nothing
    // in the stream.
    const std::uint32_t length = dibBlockLength(dib);
    stream.write32(kDibBlockTag);
    stream.write32(kDibBlockVersion);
    stream.write32(length);
    if (length != 0) {
        stream.writeBytes(lockedDib(dib), length);
    }
}

GlobalHandle readDibBlock(qrn_CReadStream& stream) {
    const std::uint32_t tag = stream.readUInt32();
    const std::uint32_t version = stream.readUInt32();
    const std::uint32_t length = stream.readUInt32();
    // A foreign tag or a newer version is passed over by its length, which leaves the stream after
    // the block so that reading can go on.
    if (tag != kDibBlockTag || version > kDibBlockVersion) {
        stream.skip(length);
        return nullptr;
    }
    if (length == 0) {
        return nullptr;
    }
    // The length comes from the document: check it against what the sink
    // holds before asking for memory, and never spend the reserve on it.
    if (length > stream.sink().readAvailable()) {
        throw kErrEndOfData;
    }
    // The holder keeps the memory through the read and the check; release hands it to the caller
    // only at the end.
    GlobalMemoryHolder dib(globalAlloc(length, kAllocNoReserve));
    if (dib.handle() == nullptr) {
        throw BadAllocation();
    }
    stream.readBytes(dib.lock(), length);
    // The bytes have been consumed by now, so a refused bitmap gives null with the stream already
    // past the block.
    if (!dibFitsLength(static_cast<const unsigned char*>(dib.lock()), length)) {
        return nullptr;
    }
    return dib.release();
}

}  // namespace trellion
