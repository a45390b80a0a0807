// The engine's images, stored once however many pictures show them: a
// reference-counted table addressed by 1-based index, in which equal images
// share one slot unless added as unique. An image keeps the encoded bytes it
// came from beside the image decoded from them.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace trellion {

struct ImageRecord {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> data;  // the encoded image as stored
    QImage image;
};

// Decodes the bytes into a new record; null when they hold no image, or an
// image of another size than the one given.
ImageRecord* newImageRecordFromData(std::uint32_t width, std::uint32_t height,
                                    std::vector<std::uint8_t> data);
// Decodes the bytes into a new record of the image's own size; null when
// they hold no image or one too large (draw/image_decoding.h).
ImageRecord* newImageRecordFromBytes(std::vector<std::uint8_t> data);

// A new record of the pixels, keeping their PNG encoding as its bytes; null
// for an empty image or when it cannot be encoded.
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
