/*
 * Keeps a table of the images that one document stream uses and converts between images and their
 * stored records. Writing walks a sketch's object list, lists an image the first time it turns up
 * and writes its data; a picture then needs to store just a position. Reading appends one entry
 * per data record, so positions come out as they were written and lead back to an image index. The
 * table and the hooks are one shared state, so a stream has to begin with an emptied table, and
 * its positions mean nothing once the table is released.
 */
#include "document/records/picture_records.h"

#include <algorithm>
#include <vector>

#include "core/streams/byte_order.h"
#include "core/records/chunk_record.h"
#include "core/records/dib_block.h"
#include "core/memory/global_memory.h"
#include "core/hooks/hook_tables.h"
#include "core/records/picture_chunk.h"
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"
#include "document/files/document_file.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/images/memory_image.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "draw/pictures/images/packed_dib_image.h"
#include "document/open_document/document_record.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

struct DocumentPictureState {
    std::vector<int> indexes;  // position = stored picture number
    bool active = false;
    PictureObjectHooks hooks{};
};
DocumentPictureState state;

// The image of each picture of the sketch whose image the document stores.
template <typename Visit>
VqdErrTag forEachStoredPicture(Sketch* sketch, Visit visit) {
    // Without the hook no object can name its image, so the walk counts as a success that found
    // nothing.
    if (sketch == nullptr || state.hooks.imageIndex == nullptr) {
        return 0;
    }
    // Two pictures that show one image call the visitor twice with the same index, so a visitor
    // has to accept duplicates. Both visitors used here look the index up in the table first.
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        if (!storesPictureImage(object)) {
            continue;
        }
        if (const int index = state.hooks.imageIndex(object); index != 0) {
            // Only an error ends the walk. A lesser code is dropped, and the walk as a whole then
            // returns 0.
            if (const VqdErrTag code = visit(index); isErrorCode(code)) {
                return code;
            }
        }
    }
    return 0;
}

int positionOf(int imageIndex) {
    const auto found = std::find(state.indexes.begin(), state.indexes.end(), imageIndex);
    return found == state.indexes.end() ? -1 : static_cast<int>(found - state.indexes.begin());
}

// Appends without taking a reference and without looking for a duplicate; both are left to the
// caller. addDocumentPicture retains the image afterwards, while readPictureData hands over the
// reference it already has.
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
    // Entries left from an earlier stream would shift the positions of this one, and their
    // references would be lost.
    releaseDocumentPictures();
    state.active = true;
}

void releaseDocumentPictures() {
    for (int index : state.indexes) {
        releaseImage(index);
    }
    // The hooks stay as they are: they describe the picture kind, not one stream.
    state.indexes = {};
    state.active = false;
}

void setPictureObjectHooks(const PictureObjectHooks& hooks) {
    state.hooks = hooks;
}

const PictureObjectHooks& pictureObjectHooks() {
    return state.hooks;
}
TRELLION_HOOK_TABLE(PictureObjectHooks, pictureObjectHooks())

bool storesPictureImage(const GObj* object) {
    // The range test relies on the point-placed picture constraints having consecutive codes
    // between these two, ends included.
    return object->kind == kind::Picture &&
           (object->constraint == constraint::Free ||
            (object->constraint >= constraint::PictureHungOnOnePoint &&
             object->constraint <= constraint::PictureAcrossThreePoints));
}

VqdErrTag preparePicturesForSave(Sketch* sketch, StreamRef ref) {
    return forEachStoredPicture(sketch, [ref](int index) { return writePictureData(index, ref); });
}

VqdErrTag writeDocumentPictures(StreamRef ref, DocumentRecord* document,
                                const StreamFormatInfo& info) {
    (void)info;
    // The order of this walk settles the stored numbers. If the pages show images 7, 9 and 7
    // again, 7 gets position 0, 9 gets position 1 and the third picture writes nothing.
    for (Sketch* page : document->pages) {
        if (const VqdErrTag code = preparePicturesForSave(page, ref); isErrorCode(code)) {
            return code;
        }
    }
    for (ToolElement& tool : document->tools) {
        if (tool.sketch == nullptr) {
            return kResultToolUnavailable;
        }
        ++tool.busy;
        const VqdErrTag code = preparePicturesForSave(tool.sketch, ref);
        // The count goes down before the code is looked at, so the error return leaves it balanced
        // too.
        --tool.busy;
        if (isErrorCode(code)) {
            return code;
        }
    }
    return 0;
}

VqdErrTag collectSketchPictures() {
    // Lists the images but writes no data records. The numbers still follow the order of the
    // sketch's object list.
    return forEachStoredPicture(currentSketch(), addDocumentPicture);
}

int documentPictureCount() {
    return static_cast<int>(state.indexes.size());
}

// 0 is also what the hook gives for a picture without an image, so callers need to test just one
// value.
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
    // The reference is taken only after the index is in the table. Releasing the table then gives
    // back exactly what was taken, also when listing ran out of memory.
    if (listed == 0) {
        retainImage(imageIndex);
    }
    return listed;
}

VqdErrTag writePictureData(int imageIndex, StreamRef ref) {
    const ImageRecord* image = imageFromStore(imageIndex);
    // An index with no image behind it is skipped without an error and takes up no position.
    if (image == nullptr || positionOf(imageIndex) >= 0) {
        return 0;
    }
    // Listing goes with writing one record, so an image's position equals the number of data
    // records before it, which is how the reader counts.
    if (const VqdErrTag added = addDocumentPicture(imageIndex); added != 0) {
        return added;
    }
    return writeImageData(ref, *image, kPictureDataTag, true);
}

void keyMetafileBackground(MemoryImage& image) {
    if (holdsMetafile(image)) {
        applyTransparentColorKey(globalPreferences().pictureBackground, image);
    }
}

VqdErrTag writeImageData(StreamRef ref, const ImageRecord& image, std::uint32_t tag,
                         bool withSize) {
    // An image made from pixels alone gets its PNG bytes here; one read from
    // a document keeps the bytes it came with.
    if (image.memoryImage == nullptr) {
        return kErrNotSupported;
    }
    const std::vector<std::uint8_t>* data = &memoryImageEncodedData(*image.memoryImage);
    if (data->empty()) {
        return kErrNotSupported;
    }
    const std::size_t prefix = withSize ? 8 : 0;
    // The record length is a 32-bit number that covers the prefix as well: with the 8 bytes of
    // width and height, at most 4294967287 bytes of image data fit.
    if (data->size() > UINT32_MAX - prefix) {
        return kErrNotSupported;
    }
    std::vector<std::uint8_t> body(prefix + data->size());
    if (withSize) {
        storeU32(body.data(), image.width);
        storeU32(body.data() + 4, image.height);
    }
    std::copy(data->begin(), data->end(), body.begin() + static_cast<std::ptrdiff_t>(prefix));
    return streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), tag, body.data());
}

bool writePictureRef(int imageIndex, StreamRef ref, VqdErrTag* code) {
    const int position = positionOf(imageIndex);
    // On false *code is left untouched, so the caller must look at the result before the code.
    if (position < 0) {
        return false;
    }
    std::uint8_t body[2];
    storeU16(body, static_cast<std::uint16_t>(position));
    *code = streamWriteChunk(ref, sizeof body, kPictureRefTag, body);
    return true;
}

VqdErrTag writeImageAsDib(StreamRef ref, const QImage& image, std::uint32_t background) {
    GlobalMemoryHolder dib(packedDibFromImage(image, background));
    if (dib.handle() == nullptr) {
        return kResultOutOfMemory;
    }
    return writePictureChunk(ref, dib.handle());
}

VqdErrTag readDibPicture(StreamRef ref, ImageRecord** image) {
    *image = nullptr;
    std::uint32_t tag = 0;
    std::uint32_t length = 0;
    if (const VqdErrTag read = streamReadChunkHeader(ref, &tag, &length, nullptr); read != 0) {
        // The caller expects a record here, so a stream that ends instead is damaged. Other read
        // errors go back unchanged.
        return read == kErrEndOfData ? kResultDocumentDamaged : read;
    }
    if (tag != kPictureChunkTag) {
        return kResultDocumentDamaged;
    }
    GlobalHandle read = nullptr;
    const VqdErrTag code = readPictureChunkBody(ref, length, &read);
    // The holder takes the handle before the codes are looked at, so each return below leaves the
    // block to it.
    GlobalMemoryHolder dib(read);
    // Lack of memory says nothing about the document, so it is kept apart from the warning for a
    // block that cannot be used.
    if (code == kResultOutOfMemory) {
        return code;
    }
    if (code != 0 || dib.handle() == nullptr) {
        return kResultReadWithWarning;
    }
    // A size no memory image can take is damage, not an image left out.
    if (dibImageTooLarge(dib.handle())) {
        return kResultDocumentDamaged;
    }
    std::unique_ptr<MemoryImage> pixels = memoryImageFromDib(dib.handle());
    if (pixels == nullptr) {
        return kResultReadWithWarning;
    }
    *image = newImageRecord(std::move(pixels));
    return *image != nullptr ? 0 : kResultOutOfMemory;
}

VqdErrTag readPictureData(StreamRef ref, const StreamFormatInfo& info) {
    (void)info;
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) {
        return read == kErrEndOfData ? kResultDocumentDamaged : read;
    }
    // Width and height take the first 8 bytes, so a body needs at least 9 to hold any image data.
    if (tag != kPictureDataTag || length <= 8) {
        return kResultDocumentDamaged;
    }
    ImageRecord* image = newImageRecordFromData(
        loadU32(body), loadU32(body + 4), std::vector<std::uint8_t>(body + 8, body + length));
    if (image == nullptr) {
        return kResultDocumentDamaged;
    }
    keyMetafileBackground(*image->memoryImage);
    const int index = addImageToStore(image, false);
    if (index == 0) {
        // The store did not take the record, so it still belongs to this function.
        delete image;
        return kResultOutOfMemory;
    }
    // The table takes the reference adding gave.
    const VqdErrTag listed = listImage(index);
    // Without an entry no later release would give this reference back.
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
    // Positions count from 0, so a stored 0 names the first data record of the stream.
    const int index = documentPictureAt(loadU16(body));
    if (index == 0) {
        return kResultDocumentDamaged;
    }
    // This reference is separate from the table's, so the picture keeps its image after the table
    // is released.
    retainImage(index);
    *imageIndex = index;
    // Extra bytes after the position are ignored, but the caller is told with a warning.
    return length > 2 ? kResultReadWithWarning : 0;
}

}  // namespace trellion
