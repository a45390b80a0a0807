// Feeds arbitrary bytes as a packed DIB to the memory-image reader, as the
// clipboard and documents hand DIBs over: what it accepts has the header's
// size, opaque pixels and a border that repeats the edges, and converts back
// to a DIB of that size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/memory/global_memory.h"
#include "core/records/dib_block.h"
#include "draw/pictures/images/memory_image.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    // Exactly the input's length, so a read past it is caught.
    GlobalHandle dib = globalAlloc(size, kAllocZero);
    if (dib == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::memcpy(globalLock(dib), data, size);
    }
    const bool tooLarge = dibImageTooLarge(dib);
    std::unique_ptr<MemoryImage> image = memoryImageFromDib(dib);
    if (image != nullptr) {
        DibHeader header{};
        readDibHeader(static_cast<const unsigned char*>(globalLock(dib)), size, &header);
        const long long rows = std::llabs(static_cast<long long>(header.height));
        if (tooLarge || image->width() != header.width || image->height() != rows) {
            std::abort();
        }
        const QImage& bitmap = image->bitmap();
        for (int y = 0; y < bitmap.height(); ++y) {
            const int from = y == 0 ? 1 : y == bitmap.height() - 1 ? y - 1 : y;
            if (bitmap.pixel(0, y) != bitmap.pixel(1, from) ||
                qAlpha(bitmap.pixel(bitmap.width() - 1, y)) != 255) {
                std::abort();
            }
        }
        GlobalHandle again = bitmapToPackedDib(*image, 0xFFFFFF);
        if (again == nullptr ||
            globalSize(again) != 40 + std::size_t{4} * static_cast<std::size_t>(header.width) *
                                          static_cast<std::size_t>(rows)) {
            std::abort();
        }
        globalFree(again);
    }
    globalFree(dib);
    return 0;
}
