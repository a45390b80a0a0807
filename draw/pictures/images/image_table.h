// The engine's images, stored once however many pictures show them: a
// reference-counted table addressed by 1-based index, in which equal images
// share one slot unless added as unique. Each record owns a memory image
// (draw/pictures/images/memory_image.h), which keeps the encoded bytes it came from.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "draw/pictures/images/memory_image.h"

namespace trellion {

struct ImageRecord {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<MemoryImage> memoryImage;

    // The picture's pixels without the border (MemoryImage::pixels); a null
    // image when there is no memory image.
    QImage pixels() const { return memoryImage != nullptr ? memoryImage->pixels() : QImage(); }
};

// A new record holding the image (taken); null for a null image.
ImageRecord* newImageRecord(std::unique_ptr<MemoryImage> image);

// Decodes the bytes into a new record; null when they hold no image, or an
// image of another size than the one given.
ImageRecord* newImageRecordFromData(std::uint32_t width, std::uint32_t height,
                                    std::vector<std::uint8_t> data);
// Decodes the bytes into a new record of the image's own size; null when
// they hold no image or one too large (draw/pictures/images/image_decoding.h).
ImageRecord* newImageRecordFromBytes(std::vector<std::uint8_t> data);

// A new record of the pixels at their size, its PNG encoding made when first
// needed; null for an empty image or one too large.
ImageRecord* newImageRecordFromImage(QImage image);

inline constexpr std::uint32_t kImageTableFirstSlots = 8;

// Start-up and shut-down. newImageTable makes 8 free slots (false when out
// of memory); freeImageTable frees every stored image.
bool newImageTable();
void freeImageTable();

// Takes the image: an equal shared image already stored takes one more
// reference instead (and the new one is freed). 0 when the table cannot
// grow; the image then stays with the caller.
int addImageToStore(ImageRecord* image, bool unique);
void retainImage(int index);
// One reference less; at none the image is freed and its slot reused.
// Indexes out of range are ignored.
void releaseImage(int index);
// Null for 0, an index out of range or a free slot.
const ImageRecord* imageFromStore(int index);

int imageTableSlotCount();
int imageReferenceCount(int index);

}  // namespace trellion
