// Feeds arbitrary bytes to the DIB block reader, bare, as the body of a
// picture chunk and as a document's picture record: a picture it accepts
// must hold its header, colour table and every pixel row inside its block,
// no read may leave the chunk, and its pixels decode into an image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "core/records/dib_block.h"
#include "core/records/picture_chunk.h"
#include "document/records/picture_records.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/images/packed_dib_image.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

// Touches the last pixel byte: AddressSanitizer reports any access past the block.
void touchPixels(GlobalHandle dib) {
    const auto* bytes = static_cast<const unsigned char*>(globalLock(dib));
    DibHeader header{};
    readDibHeader(bytes, globalSize(dib), &header);
    const std::uint64_t rows =
        dibRowBytes(header.width, dibBitsPerPixel(header)) *
        static_cast<std::uint64_t>(std::llabs(static_cast<long long>(header.height)));
    volatile unsigned char last = dibBitsPointer(bytes)[rows - 1];
    (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    StreamRef ref = 0;
    if (newMemoryStreamCopyOfOutsideData(&ref, static_cast<std::uint32_t>(size), data, 1) != 0) {
        return 0;
    }
    // The last byte picks the path: a picture chunk body of most of the input
    // (so some blocks run past it), or a bare block in either byte order.
    const std::uint8_t mode = size > 0 ? data[size - 1] : 0;
    GlobalHandle picture = nullptr;
    if ((mode & 4) != 0) {
        // A whole picture record, as a document's reader meets it.
        ImageRecord* image = nullptr;
        readDibPicture(ref, &image);
        delete image;
    } else if ((mode & 2) != 0) {
        readPictureChunkBody(ref, static_cast<std::uint32_t>(size - size / 4), &picture);
    } else {
        qrn_charade_CSink sink(ref);
        qrn_CReadStream stream(sink);
        stream.setSwapsBytes((mode & 1) == 0);
        try {
            picture = readDibBlock(stream);
        } catch (VqdErrTag) {
        } catch (const std::exception&) {
        }
    }
    if (picture != nullptr) {
        touchPixels(picture);
        writePictureChunk(ref, picture);
        // The pixels a document's picture takes from it, and back.
        const QImage image = imageFromPackedDib(picture);
        GlobalHandle again = packedDibFromImage(image, 0xFFFFFF);
        if (!image.isNull() && again == nullptr) {
            std::abort();
        }
        globalFree(again);
        globalFree(picture);
    }
    freeStream(ref);
    return 0;
}
