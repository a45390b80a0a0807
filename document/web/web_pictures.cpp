/*
 * Gives the images behind a sketch's pictures a place in context.pictures and writes them out as
 * PNG. collectWebPictures fills that vector with distinct image store indices and holds a
 * reference on each until releaseWebPictures drops it. The place in the vector, not the store
 * index, is what webPictureIndex returns and writeWebPicture takes, so collecting has to come
 * before both, and releasing after the last write. The same place names the file when the context
 * has a picture folder; otherwise the bytes go into the JSON itself.
 */
#include "document/web/web_pictures.h"

#include <algorithm>
#include <string>

#include "document/records/picture_records.h"
#include "document/web/web_export.h"
#include "document/web/web_export_internal.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/images/memory_image.h"
#include "model/objects/gobj.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool isPng(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

// Store indices start at 1 for the callers here: 0 comes back when the hook is not installed or
// the picture stores no image, and they take it as no image.
int imageOf(const GObj* picture) {
    const auto imageIndex = pictureObjectHooks().imageIndex;
    return imageIndex != nullptr && storesPictureImage(picture) ? imageIndex(picture) : 0;
}

VqdErrTag writePictureFile(const std::u16string& path, const std::vector<std::uint8_t>& bytes) {
    StreamRef ref = 0;
    if (VqdErrTag code = openWriteFileStream(&ref, path); code != 0) return code;
    VqdErrTag code = streamWrite(static_cast<std::uint32_t>(bytes.size()), ref, bytes.data());
    // The stream is closed even after a failed write, and the write's error is returned ahead of
    // the close's.
    const VqdErrTag closed = closeFileStream(nullptr, ref);
    return code != 0 ? code : closed;
}

}  // namespace

std::vector<std::uint8_t> webPicturePng(int imageIndex) {
    const ImageRecord* image = imageFromStore(imageIndex);
    if (image == nullptr || image->memoryImage == nullptr) return {};
    const std::vector<std::uint8_t>& encoded = memoryImageEncodedData(*image->memoryImage);
    if (isPng(encoded)) return encoded;
    // The browser is told the bytes are PNG, so other formats are re-encoded.
    return imageToPngStream(*image->memoryImage);
}

VqdErrTag collectWebPictures(WebExportContext& context, Sketch* sketch) {
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        if (object->kind != kind::Picture) continue;
        const int index = imageOf(object);
        // writeWebPicture uses the record of a listed index without a null check, so an index the
        // store cannot resolve must not get in.
        if (index <= 0 || imageFromStore(index) == nullptr) continue;
        if (std::find(context.pictures.begin(), context.pictures.end(), index) != context.pictures.end()) continue;
        context.pictures.push_back(index);
        retainImage(index);
    }
    return 0;
}

void releaseWebPictures(WebExportContext& context) {
    for (int index : context.pictures) releaseImage(index);
    context.pictures.clear();
}

int webPictureIndex(const WebExportContext& context, const GObj* picture) {
    const int index = imageOf(picture);
    const auto at = std::find(context.pictures.begin(), context.pictures.end(), index);
    // With images 7 and 12 listed, a picture of 12 gives 1 and a picture of 9 gives -1.
    return index > 0 && at != context.pictures.end() ? static_cast<int>(at - context.pictures.begin()) : -1;
}

VqdErrTag writeWebPicture(WebExportContext& context, int position) {
    const int index = context.pictures[static_cast<std::size_t>(position)];
    const ImageRecord* image = imageFromStore(index);
    JsonLevel level;
    VqdErrTag code = jsonBeginElement(context);
    jsonContainer(context, kJsonOpenObject, level);
    if (code == 0) code = jsonMemberInt(context, "height", static_cast<std::int32_t>(image->height));
    if (code == 0) code = jsonMemberInt(context, "width", static_cast<std::int32_t>(image->width));
    if (code != 0) return code;
    const std::vector<std::uint8_t> png = webPicturePng(index);
    if (png.empty()) return kResultOutOfMemory;
    if (code == 0) code = jsonBeginMember(context, "src");
    if (code == 0) code = jsonWriteRaw(context.stream, "\"");
    if (!context.hasPictureFolder) {
        if (code == 0) code = jsonWriteRaw(context.stream, "data:image/png;base64,");
        // Base64 has no quote or backslash, so the data needs no JSON escaping.
        if (code == 0) code = jsonWriteBase64(context.stream, png.data(), png.size());
    } else {
        // Position 3 gives "/3.png", used for both "src" and the file path so that the two agree.
        std::string name = "/";
        name += std::to_string(position);
        name += ".png";
        if (code == 0) code = jsonWriteWideText(context.stream, context.pictureFolder);
        if (code == 0) code = jsonWriteEscaped(context.stream, name);
        if (code == 0) {
            code = writePictureFile(context.pictureFolder + std::u16string(name.begin(), name.end()), png);
        }
    }
    if (code == 0) code = jsonWriteRaw(context.stream, "\"");
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

}  // namespace trellion
