/*
 * Keeps the table that maps stored picture numbers to image indexes during one document read or
 * write. When writing, writePictureData lists an image as it writes its bytes, and writePictureRef
 * later stores only the position. When reading, readPictureData appends images in stream order, so
 * the same positions lead readPictureRef back to them. Hence data records must come before the
 * references to them, and beginDocumentPictures before both.
 */
#include "document/picture_records.h"

#include <algorithm>
#include <vector>

#include "core/byte_order.h"
#include "core/chunk_record.h"
#include "core/stream_codes.h"
#include "document/document_file.h"
#include "draw/image_table.h"

namespace trellion {

namespace {

struct DocumentPictureState {
    std::vector<int> indexes;  // position = stored picture number
    bool active = false;
};
DocumentPictureState state;

// With indexes {7, 3}, image 3 is at position 1 and image 9 gives -1. The search is linear.
int positionOf(int imageIndex) {
    const auto found = std::find(state.indexes.begin(), state.indexes.end(), imageIndex);
    return found == state.indexes.end() ? -1 : static_cast<int>(found - state.indexes.begin());
}

// Takes no reference itself: addDocumentPicture retains afterwards, and readPictureData hands over
// the one it already has. A failed push leaves the table as it was.
VqdErrTag listImage(int imageIndex) {
    try {
        state.indexes.push_back(imageIndex);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    return 0;
}

}  // namespace

void beginDocumentPictures() {
    releaseDocumentPictures();
    state.active = true;
}

void releaseDocumentPictures() {
    for (int index : state.indexes) {
        releaseImage(index);
    }
    state = DocumentPictureState{};
}

int documentPictureCount() {
    return static_cast<int>(state.indexes.size());
}

// 0 can mean "none" here because it is no valid image index, although picture number 0 is valid.
int documentPictureAt(int number) {
    return number >= 0 && number < documentPictureCount()
               ? state.indexes[static_cast<std::size_t>(number)]
               : 0;
}

VqdErrTag addDocumentPicture(int imageIndex) {
    if (positionOf(imageIndex) >= 0) {
        return 0;
    }
    const VqdErrTag listed = listImage(imageIndex);
    // Retained only once listed, so running out of memory leaves no reference to give back.
    if (listed == 0) {
        retainImage(imageIndex);
    }
    return listed;
}

VqdErrTag writePictureData(int imageIndex, StreamRef ref) {
    const ImageRecord* image = imageFromStore(imageIndex);
    // An image missing from the store counts as success with nothing written or listed;
    // writePictureRef then answers false for it.
    if (image == nullptr || positionOf(imageIndex) >= 0) {
        return 0;
    }
    if (const VqdErrTag added = addDocumentPicture(imageIndex); added != 0) {
        return added;
    }
    // Width at offset 0, height at 4, encoded bytes from 8: an image of 100 bytes makes a body of
    // 108.
    std::vector<std::uint8_t> body(8 + image->data.size());
    storeU32(body.data(), image->width);
    storeU32(body.data() + 4, image->height);
    std::copy(image->data.begin(), image->data.end(), body.begin() + 8);
    return streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), kPictureDataTag,
                            body.data());
}

// `code` is set only when the answer is true.
bool writePictureRef(int imageIndex, StreamRef ref, VqdErrTag* code) {
    const int position = positionOf(imageIndex);
    if (position < 0) {
        return false;
    }
    std::uint8_t body[2];
    storeU16(body, static_cast<std::uint16_t>(position));
    *code = streamWriteChunk(ref, sizeof body, kPictureRefTag, body);
    return true;
}

VqdErrTag readPictureData(StreamRef ref, const StreamFormatInfo& info) {
    (void)info;
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) {
        // A record is expected here, so running out of data means damage rather than a normal end.
        return read == kErrEndOfData ? kResultDocumentDamaged : read;
    }
    if (tag != kPictureDataTag || length <= 8) {
        return kResultDocumentDamaged;
    }
    ImageRecord* image = newImageRecordFromData(
        loadU32(body), loadU32(body + 4), std::vector<std::uint8_t>(body + 8, body + length));
    if (image == nullptr) {
        return kResultDocumentDamaged;
    }
    const int index = addImageToStore(image, false);
    // The store did not take the record, so it is still owned here and must be deleted.
    if (index == 0) {
        delete image;
        return kResultOutOfMemory;
    }
    // The table takes the reference adding gave.
    const VqdErrTag listed = listImage(index);
    // Unlisted, the image would be missed by releaseDocumentPictures, so its reference is dropped
    // now.
    if (listed != 0) {
        releaseImage(index);
    }
    return listed;
}

VqdErrTag readPictureRef(StreamRef ref, int* imageIndex) {
    *imageIndex = 0;
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) {
        return read == kErrEndOfData ? kResultDocumentDamaged : read;
    }
    if (tag != kPictureRefTag || length < 2) {
        return kResultDocumentDamaged;
    }
    const int index = documentPictureAt(loadU16(body));
    if (index == 0) {
        return kResultDocumentDamaged;
    }
    retainImage(index);
    *imageIndex = index;
    // Extra bytes after the number only cause a warning; the image is still returned and the
    // caller still owes its release.
    return length > 2 ? kResultReadWithWarning : 0;
}

}  // namespace trellion
