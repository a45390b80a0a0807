/*
 * Moves a picture between memory and its document records, in both directions. The kind data has
 * to be read first, because the placement is worked out with the image sizes it sets. The image
 * record comes last and must agree with those sizes, or supplies them where they are zero. Each
 * kind of image record ends as an index into the image table, which adoptReadImage hands to the
 * picture. On writing, the format version decides between the older and the newer form of a
 * record.
 */
#include "actions/pictures/picture_storage.h"

#include <cstring>

#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "actions/pictures/picture_kind.h"
#include "core/streams/byte_order.h"
#include "core/records/chunk_record.h"
#include "core/records/dib_block.h"
#include "core/records/picture_chunk.h"
#include "document/records/picture_records.h"
#include "document/records/record_reading.h"
#include "document/records/stream_format_info.h"
#include "draw/pictures/images/memory_image.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "draw/view_services.h"
#include "model/kinds/position_record.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

constexpr std::size_t kKindDataBytes = 16;
constexpr std::size_t kPlacementBytes = 48;
constexpr std::size_t kOlderBoxBytes = 8;
// The first format whose kind data this reader can write, and the last whose
// image sizes may need repair, or that keeps a box for a placement.
constexpr std::int32_t kFirstKindDataFormat = 3;
constexpr std::int32_t kLastRepairedFormat = 4;
constexpr std::int32_t kFirstPlacementFormat = 5;
constexpr std::int32_t kOlderRepairLimit = 5000;
constexpr std::uint32_t kMetafileTag = 8000;
constexpr std::uint32_t kWindowsMetafileTag = 8001;
constexpr std::uint32_t kEncodedImageTag = 8003;
constexpr ColorRef kWhite = 0xFFFFFF;

// Only the low 16 bits count, taken as signed: 1 and 5000 pass, 0 and 5001 do not.
bool inRepairRange(std::int32_t v) {
    const auto low = static_cast<std::int16_t>(v & 0xFFFF);
    return low >= 1 && low <= kOlderRepairLimit;
}

int readKindData(RecordTransfer& transfer, GObj* picture) {
    const int code = positionRecordLengthCode(transfer.length, kKindDataBytes);
    if (code == kResultDocumentDamaged || transfer.input == nullptr) {
        return kResultDocumentDamaged;
    }
    std::int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = static_cast<std::int32_t>(loadU32(transfer.input + 4 * i));
        // Sizes are 16-bit in memory.
        if (v[i] < 0 || v[i] > kPictureSizeLimit) {
            return kResultDocumentDamaged;
        }
    }
    // Repair works on whole pairs. In format 4, display 640 × 480 with image 0 × 480 gives an
    // image size of 640 × 480. If the display pair is out of range too, all four become 0, which
    // adoptReadImage later takes as "no stored size" and fills in from the image itself.
    if (transfer.layoutFormat <= kLastRepairedFormat && !(inRepairRange(v[2]) && inRepairRange(v[3]))) {
        if (inRepairRange(v[0]) && inRepairRange(v[1])) {
            v[2] = v[0];
            v[3] = v[1];
        } else {
            v[0] = v[1] = v[2] = v[3] = 0;
        }
    }
    // The picture is written to only after all four sizes have passed, so a damaged record leaves
    // its old sizes in place.
    PictureKindData& data = pictureData(picture);
    data.displayWidth = static_cast<std::int16_t>(v[0]);
    data.displayHeight = static_cast<std::int16_t>(v[1]);
    data.imageWidth = static_cast<std::int16_t>(v[2]);
    data.imageHeight = static_cast<std::int16_t>(v[3]);
    return code;
}

// The bounds without their margin.
Rect16 innerBox(const GObj* picture) {
    // Takes off the margin that updatePictureGeometry added, so that older records hold the
    // picture's own edges.
    Rect16 box = picture->screenBox;
    insetRect16(box, kPictureBoundsMargin, kPictureBoundsMargin);
    return box;
}

ColorRef sketchBackground() {
    SketchServices* services = sketchServices();
    Sketch* sketch = currentSketch();
    return services != nullptr && sketch != nullptr ? services->backgroundColor(sketch) : kWhite;
}

// Takes the image of `index` (one reference the caller holds) into the
// picture. The image's own size is the picture's; a stored size that
// disagrees is damage.
VqdErrTag adoptReadImage(GObj* picture, int index) {
    PictureKindData& data = pictureData(picture);
    const ImageRecord* image = imageFromStore(index);
    // One zero is enough to make the stored size unknown. With 640 × 480 stored, an image of 800 ×
    // 480 is damage; with 0 × 0 stored, it is accepted and sets the sizes.
    const bool storedSize = data.imageWidth != 0 && data.imageHeight != 0;
    if (image == nullptr ||
        (storedSize && (image->width != static_cast<std::uint32_t>(data.imageWidth) ||
                        image->height != static_cast<std::uint32_t>(data.imageHeight))) ||
        image->width > kPictureSizeLimit || image->height > kPictureSizeLimit) {
        // The caller's reference is used up on failure as well, so callers must not release the
        // index again.
        releaseImage(index);
        return kResultDocumentDamaged;
    }
    // The old image is let go only once the new one has been accepted; a refused image leaves the
    // picture showing what it had.
    releaseImage(data.imageIndex);
    data.imageIndex = index;
    ++data.imageVersion;
    if (!storedSize) {
        data.imageWidth = static_cast<std::int16_t>(image->width);
        data.imageHeight = static_cast<std::int16_t>(image->height);
        data.displayWidth = data.imageWidth;
        data.displayHeight = data.imageHeight;
        // With zero sizes the four corners fell on one point and the picture was undefined. The
        // placement now has a real size to work on, so corners, bounds and the defined flag are
        // worked out again.
        updatePictureGeometry(picture);
    }
    return 0;
}

VqdErrTag addReadRecord(GObj* picture, ImageRecord* record) {
    const int index = addImageToStore(record, false);
    // Index 0 means that the table did not take the record, which is then still owned here and has
    // to be deleted.
    if (index == 0) {
        delete record;
        return kResultOutOfMemory;
    }
    return adoptReadImage(picture, index);
}

VqdErrTag readEncodedImage(GObj* picture, StreamRef ref) {
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) {
        return read;
    }
    ImageRecord* record = newImageRecordFromBytes(std::vector<std::uint8_t>(body, body + length));
    return record != nullptr ? addReadRecord(picture, record) : kResultDocumentDamaged;
}

// A metafile record (8000 or 8001): played at the picture's stored size, or
// at the size its header gives; the record's bytes stay with the image. A
// metafile that cannot be read leaves the picture without an image.
VqdErrTag readMetafileImage(GObj* picture, StreamRef ref) {
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) {
        return read;
    }
    const std::optional<Metafile> metafile = readMetafile(body, length);
    // The tag and the content must name the same sort of metafile: 8000 goes with an enhanced one,
    // 8001 with the other. A mismatch is only a warning, and reading of the document can go on.
    if (!metafile.has_value() ||
        (tag == kMetafileTag) != (metafile->kind == MetafileKind::Enhanced)) {
        return kResultReadWithWarning;
    }
    const PictureKindData& data = pictureData(picture);
    // Playing at the stored size lets the result pass the size comparison in adoptReadImage.
    // Without one, the screen resolution of the preferences goes into the conversion.
    std::unique_ptr<MemoryImage> image =
        data.imageWidth > 0 && data.imageHeight > 0
            ? memoryImageFromEmfSized(*metafile, data.imageWidth, data.imageHeight)
            : memoryImageFromMetafile(*metafile, false,
                                      static_cast<std::uint32_t>(globalPreferences().screenResolution));
    if (image == nullptr) {
        return kResultReadWithWarning;
    }
    keyMetafileBackground(*image);
    ImageRecord* record = newImageRecord(std::move(image));
    return record != nullptr ? addReadRecord(picture, record) : kResultOutOfMemory;
}

// The record an image writes itself as: its metafile's, or encoded data.
std::uint32_t imageDataTag(const ImageRecord& image) {
    if (image.memoryImage != nullptr) {
        // The kind is read from the kept bytes, not from a flag, so a picture that came from a
        // metafile goes out under 8000 or 8001 again.
        const std::vector<std::uint8_t>& bytes = image.memoryImage->encoded();
        switch (metafileKindOf(bytes.data(), bytes.size())) {
            case MetafileKind::Enhanced:
                return kMetafileTag;
            case MetafileKind::Windows:
                return kWindowsMetafileTag;
            case MetafileKind::None:
                break;
        }
    }
    return kEncodedImageTag;
}

}  // namespace

int streamPictureKindData(RecordTransfer& transfer, GObj* picture) {
    if (transfer.mode == TransferMode::Read) {
        return readKindData(transfer, picture);
    }
    if (transfer.layoutFormat < kFirstKindDataFormat) {
        return kResultNotWritable;
    }
    int code = 0;
    measureOrWriteRecord(transfer, kKindDataBytes, [picture](std::uint8_t* out) {
        const PictureKindData& data = pictureData(picture);
        const std::int32_t v[4] = {data.displayWidth, data.displayHeight, data.imageWidth,
                                   data.imageHeight};
        for (int i = 0; i < 4; ++i) {
            storeU32(out + 4 * i, static_cast<std::uint32_t>(v[i]));
        }
        return 0;
    }, code);
    return code;
}

int streamPictureGeometry(RecordTransfer& transfer, GObj* picture) {
    PictureKindData& data = pictureData(picture);
    if (transfer.mode != TransferMode::Read) {
        int code = 0;
        // Formats before 5 have no room for a rotation or a slant: they get just the upright box,
        // four 16-bit numbers in the order left, top, right, bottom.
        if (transfer.layoutFormat < kFirstPlacementFormat) {
            measureOrWriteRecord(transfer, kOlderBoxBytes, [picture](std::uint8_t* out) {
                const Rect16 box = innerBox(picture);
                const std::int16_t v[4] = {box.left, box.top, box.right, box.bottom};
                for (int i = 0; i < 4; ++i) {
                    storeU16(out + 2 * i, static_cast<std::uint16_t>(v[i]));
                }
                return 0;
            }, code);
            return code;
        }
        measureOrWriteRecord(transfer, kPlacementBytes, [&data](std::uint8_t* out) {
            for (int i = 0; i < 6; ++i) {
                storeF64(out + 8 * i, data.placement.m[i]);
            }
            return 0;
        }, code);
        return code;
    }
    if (transfer.input == nullptr) {
        return kResultDocumentDamaged;
    }
    // Format 5 may hold either form, so the length decides there: 8 bytes are a box, other lengths
    // are judged against the 48 of a placement. The box is turned into a placement that stretches
    // the image over it, which needs the image sizes of the kind data.
    if (transfer.length == kOlderBoxBytes && transfer.layoutFormat <= kFirstPlacementFormat) {
        std::int16_t v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = static_cast<std::int16_t>(loadU16(transfer.input + 2 * i));
        }
        setPicturePlacementFromRect(v[0], v[1], v[2], v[3], picture);
        return 0;
    }
    const int code = positionRecordLengthCode(transfer.length, kPlacementBytes);
    if (code == kResultDocumentDamaged) {
        return code;
    }
    for (int i = 0; i < 6; ++i) {
        data.placement.m[i] = loadF64(transfer.input + 8 * i);
    }
    // A placement that puts a corner off the sketch is kept and does not make the record damaged;
    // the picture just becomes undefined. The returned code speaks only of the record's length.
    updatePictureGeometry(picture);
    return code;
}

VqdErrTag pictureWriteHook(GObj* picture, KindWriteCall& call) {
    if (call.phase != 1 || !call.writing || !storesPictureImage(picture)) {
        return 0;
    }
    const int index = pictureData(picture).imageIndex;
    const ImageRecord* image = imageFromStore(index);
    // A picture without an image writes no image record and reports no error.
    if (image == nullptr) {
        return 0;
    }
    // Formats up to 4 get plain pixels, with the sketch background passed along for the
    // transparent parts.
    if (call.formatVersion <= kLastRepairedFormat) {
        return writeImageAsDib(call.stream, image->pixels(), sketchBackground());
    }
    VqdErrTag code = 0;
    // A true result means the reference has settled the matter, and its code, good or bad, is
    // final. Otherwise the image data itself follows.
    if (writePictureRef(index, call.stream, &code)) {
        return code;
    }
    return writeImageData(call.stream, *image, imageDataTag(*image), false);
}

VqdErrTag readPictureImageRecord(GObj* picture, StreamRef ref, const StreamFormatInfo&) {
    // The tag is only peeked at, so the reader chosen below still finds the whole chunk in front
    // of it.
    const std::uint32_t tag = streamPeekChunkTag(ref);
    switch (tag) {
        case kPictureRefTag: {
            int index = 0;
            const VqdErrTag code = readPictureRef(ref, &index);
            // No image came of the reference: the picture stays as it was, and the code alone
            // tells the caller why.
            if (index == 0) {
                return code;
            }
            return worseResult(code, adoptReadImage(picture, index));
        }
        case kEncodedImageTag:
            return readEncodedImage(picture, ref);
        case kPictureChunkTag: {
            ImageRecord* record = nullptr;
            const VqdErrTag code = readDibPicture(ref, &record);
            if (record == nullptr) {
                return code;
            }
            // A bitmap stored over a background: the key gives its
            // transparency back (encoded images keep their own).
            if (applyTransparentColorKey(globalPreferences().pictureBackground,
                                         *record->memoryImage) == 0) {
                record->memoryImage->dropEncoded();
            }
            return worseResult(code, addReadRecord(picture, record));
        }
        case kMetafileTag:
        case kWindowsMetafileTag:
            return readMetafileImage(picture, ref);
        default:
            // An unknown record is stepped over so that the next one can be read. The result is at
            // least a warning, and worse if the stepping over fails.
            return worseResult(kResultReadWithWarning, passOverRecord(ref));
    }
}

}  // namespace trellion
