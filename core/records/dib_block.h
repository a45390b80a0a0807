// Packed device-independent bitmaps and the DIB block that stores one inside
// a picture chunk.
//
// A packed DIB is a 40-byte little-endian info header, the colour table
// (4 bytes a colour) and the pixel rows, each rounded up to 4 bytes. The DIB
// block written around it:
//   offset 0  4 bytes  tag 0x20444942 (" DIB" in a swapping stream)
//   offset 4  4 bytes  version, 2
//   offset 8  4 bytes  L, the DIB length
//   offset 12 L bytes  the packed DIB, byte for byte
// The three fields follow the stream's byte order; pictures are always
// written with swapping on, so they are big-endian in documents.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/global_memory.h"
#include "core/streams/byte_stream.h"

namespace trellion {

inline constexpr std::uint32_t kDibBlockTag = 0x20444942;
inline constexpr std::uint32_t kDibBlockVersion = 2;
inline constexpr std::uint32_t kPictureChunkTag = 8002;
inline constexpr std::uint32_t kDibInfoHeaderBytes = 40;
inline constexpr std::uint32_t kDibCoreHeaderBytes = 12;
inline constexpr std::uint32_t kDibBlockHeaderBytes = 12;
inline constexpr std::uint32_t kDibBitFields = 3;
// Platform error codes carried by qrn_XPlatformError.
inline constexpr std::int32_t kPlatformErrorInvalidHandle = 6;
inline constexpr std::int32_t kPlatformErrorNotEnoughMemory = 8;

// The fields of an info header (or of a 12-byte core header) that size a DIB.
struct DibHeader {
    std::uint32_t headerSize;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t usedColours;
};

// Reads the header at the start of `bytes`; false when fewer bytes than the
// header needs are there.
bool readDibHeader(const unsigned char* bytes, std::size_t available, DibHeader* out);

std::uint32_t dibBitsPerPixel(const DibHeader& header);
// ((width × bits per pixel + 31) / 32) × 4, in 64 bits so no width can wrap.
std::uint64_t dibRowBytes(std::int64_t width, std::uint32_t bitsPerPixel);
// 2 to the power of the depth up to 8 bits, else 0.
std::uint32_t dibPaletteSize(std::uint32_t bitsPerPixel);
// The used-colour count when set, else the palette size of the depth.
std::uint32_t dibColourCount(const DibHeader& header);
// 40 + 4 × colours + row bytes × |height|, plus 12 with the block header.
std::uint64_t packedDibLength(const DibHeader& header, bool withBlockHeader);

// Whether a DIB of `length` bytes holds its whole header, colour table and
// pixel rows, so that nothing reached through dibBitsPointer can leave it.
bool dibFitsLength(const unsigned char* dib, std::size_t length);

// The address of the pixel bits behind a header that dibFitsLength accepted.
const unsigned char* dibBitsPointer(const unsigned char* header);

// The chunk body length of a DIB: its length plus the 12 block header bytes.
std::uint64_t packedDibSize(GlobalHandle dib);
// The DIB length; throws qrn_XPlatformError(8) when the block is shorter.
std::uint32_t dibBlockLength(GlobalHandle dib);

// Throws the exceptions of the byte sinks.
void writeDibBlock(qrn_CWriteStream& stream, GlobalHandle dib);
// A new DIB the caller owns, or null for no picture: a block of another tag
// or a newer version (consumed by its length), an empty one, or one whose DIB
// does not hold together.
GlobalHandle readDibBlock(qrn_CReadStream& stream);

}  // namespace trellion
