// The pictures of one document stream: each distinct image is stored once,
// in the supplementary entry, as a picture data record (1300: width, height,
// the encoded bytes), and every picture refers to it by its position in the
// document picture table (8004). The table lives for one read or write and
// holds one reference to each image it lists.
#pragma once

#include <QImage>

#include <cstdint>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/records/stream_format_info.h"

namespace trellion {

struct DocumentRecord;
struct GObj;
struct ImageRecord;
class MemoryImage;
struct Sketch;

inline constexpr std::uint32_t kPictureRefTag = 8004;

// Empties the table (releasing what it held) and marks it active.
void beginDocumentPictures();
// Releases one reference per listed image and empties the table.
void releaseDocumentPictures();
int documentPictureCount();
// The image index at a stored picture number, 0 beyond the table.
int documentPictureAt(int number);

// Lists the image (one more reference) unless it is listed already.
VqdErrTag addDocumentPicture(int imageIndex);
// Lists the image and writes its 1300 record, unless it is listed already.
VqdErrTag writePictureData(int imageIndex, StreamRef ref);
// The image's encoded bytes as one record of the tag, after its width and
// height (two 32-bit values) when `withSize` is set; an image without bytes
// is PNG-encoded first (101 when it cannot be).
VqdErrTag writeImageData(StreamRef ref, const ImageRecord& image, std::uint32_t tag,
                         bool withSize);
// A metafile picture is played over white, which the sketch's picture
// background key takes out as it does for stored bitmaps; the metafile's
// bytes stay, so that reading them again gives the same pixels.
void keyMetafileBackground(MemoryImage& image);

// Writes the 8004 record naming the image's position; false (nothing
// written) when the image is not listed.
bool writePictureRef(int imageIndex, StreamRef ref, VqdErrTag* code);

// Older documents keep each picture's pixels with the picture, as a DIB
// block record (8002, its block fields big-endian). Writing composites the
// image over `background` (red in the low byte): 100 when no DIB can be
// made, 101 when it cannot be written (the stream goes back).
VqdErrTag writeImageAsDib(StreamRef ref, const QImage& image, std::uint32_t background);
// Reads the 8002 record at the position into a new record the caller owns
// (the PNG encoding of its pixels kept as its bytes). A block that holds no
// picture this reader knows gives 4 and no image, the stream after the
// record; 100 when memory runs out.
VqdErrTag readDibPicture(StreamRef ref, ImageRecord** image);

// What the picture kind tells this layer about its objects; empty entries
// mean no picture shows an image.
struct PictureObjectHooks {
    // The image index the picture shows, 0 for none.
    int (*imageIndex)(const GObj* picture);
    // Reads the image record (8000 to 8004) at the position into the picture.
    VqdErrTag (*readImageRecord)(GObj* picture, StreamRef ref, const StreamFormatInfo& info);
};
void setPictureObjectHooks(const PictureObjectHooks& hooks);
const PictureObjectHooks& pictureObjectHooks();

// Whether the object is a picture whose image a document stores once for
// all its pictures: a free or point-placed one.
bool storesPictureImage(const GObj* object);
// Writes a 1300 record for each image the sketch's pictures show that is not
// listed yet; stops at the first error.
VqdErrTag preparePicturesForSave(Sketch* sketch, StreamRef ref);
// The supplementary entry's pictures: the pages' first, then the tools'. A
// tool is held busy while its pictures are collected; one without a sketch
// gives 204.
VqdErrTag writeDocumentPictures(StreamRef ref, DocumentRecord* document,
                                const StreamFormatInfo& info);
// Lists the images of the current sketch's pictures.
VqdErrTag collectSketchPictures();

// Reads the 1300 record at the position into the image table and lists it:
// 40 for a body of 8 bytes or less, bytes that hold no image, or an image of
// another size than the record gives; 100 out of memory.
VqdErrTag readPictureData(StreamRef ref, const StreamFormatInfo& info);
// Reads the 8004 record at the position: the image index it names, with one
// more reference for the caller; 40 for another record or a number beyond
// the table.
VqdErrTag readPictureRef(StreamRef ref, int* imageIndex);

}  // namespace trellion
