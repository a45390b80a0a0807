// The pictures of one document stream: each distinct image is stored once,
// in the supplementary entry, as a picture data record (1300: width, height,
// the encoded bytes), and every picture refers to it by its position in the
// document picture table (8004). The table lives for one read or write and
// holds one reference to each image it lists.
#pragma once

#include <cstdint>

#include "core/result_codes.h"
#include "core/stream.h"
#include "document/stream_format_info.h"

namespace trellion {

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
// Writes the 8004 record naming the image's position; false (nothing
// written) when the image is not listed.
bool writePictureRef(int imageIndex, StreamRef ref, VqdErrTag* code);

// Reads the 1300 record at the position into the image table and lists it:
// 40 for a body of 8 bytes or less, bytes that hold no image, or an image of
// another size than the record gives; 100 out of memory.
VqdErrTag readPictureData(StreamRef ref, const StreamFormatInfo& info);
// Reads the 8004 record at the position: the image index it names, with one
// more reference for the caller; 40 for another record or a number beyond
// the table.
VqdErrTag readPictureRef(StreamRef ref, int* imageIndex);

}  // namespace trellion
