/*
 * Builds the clipboard's MIME data from a ClipboardCopy and hands it to the platform. A lone
 * picture object is tried first as its own transformed pixels; if that fails, or if pictures were
 * asked for, the sketch is rendered as a metafile and a bitmap. Script block and document follow
 * when they are not empty. Formats are added in the order readers should find them, so the
 * sequence of steps matters. Text travels separately, as a pointer to the platform's place
 * function.
 */
#include "document/clipboard/clipboard_copy.h"

#include <QByteArray>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "core/memory/global_memory.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/clipboard_platform.h"
#include "document/clipboard/script_clip_data.h"
#include "document/printing/picture_export.h"
#include "document/records/picture_records.h"
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/images/memory_image.h"
#include "draw/pictures/images/packed_dib_image.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/order/picture_hooks.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

// The background colour given to both DIB conversions.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kBmpFileHeaderSize = 14;

// Writes the low byte first, as BMP headers require: 0x1234 is stored as 34 12. The bytes must
// already exist in the array.
void putU16(QByteArray& out, int at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void putU32(QByteArray& out, int at, std::uint32_t v) {
    putU16(out, at, v & 0xFFFF);
    putU16(out, at + 2, v >> 16);
}

// A BMP file of the packed DIB: the file header, then the block. The pixels
// start after the 40-byte header (32-bit DIBs have no colour table).
QByteArray bmpFileOf(GlobalHandle dib) {
    if (dib == nullptr) {
        return {};
    }
    const std::size_t size = globalSize(dib);
    const auto* bytes = static_cast<const char*>(globalLock(dib));
    if (bytes == nullptr) {
        return {};
    }
    // The zero fill also supplies the reserved fields at offsets 6 to 9, which are not written
    // below.
    QByteArray file(kBmpFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<std::uint32_t>(kBmpFileHeaderSize + size));
    // The block starts with its header size, of which the low two bytes are enough. The casts to
    // unsigned keep a byte of 0x80 or more from turning negative. A 40-byte header gives a pixel
    // offset of 14 + 40 = 54.
    const std::uint32_t headerSize = static_cast<std::uint8_t>(bytes[0]) | (static_cast<std::uint8_t>(bytes[1]) << 8);
    putU32(file, 10, kBmpFileHeaderSize + headerSize);
    file.append(bytes, static_cast<qsizetype>(size));
    globalUnlock(dib);
    return file;
}

// The DIB as a bitmap file, with Qt's own image data beside it for every
// other reader.
void placeDib(QMimeData& data, GlobalHandle dib, const QImage& image) {
    const QByteArray file = bmpFileOf(dib);
    // Without a DIB neither format is placed, so the bitmap file and Qt's image appear together or
    // not at all.
    if (file.isEmpty()) {
        return;
    }
    data.setData(kDibMimeType, file);
    data.setImageData(image);
}

void placeDib(QMimeData& data, const QImage& image) {
    // The file made from the block is a copy of its bytes, so the MIME data does not depend on
    // this handle afterwards.
    GlobalMemoryHolder dib(packedDibFromImage(image, kWhite));
    placeDib(data, dib.handle(), image);
}

// The metafile (unless only bitmaps are exported), then the bitmap at the
// chosen scale, each of the copied (selected) objects alone. The metafile picture that would stand beside them is a
// handle to memory with no bytes to place, so none goes.
void placePictures(QMimeData& data, const Rect16& bounds) {
    const PreferencesRecord& prefs = globalPreferences();
    // A metafile or bitmap that cannot be made is skipped without an error, and the other is still
    // placed.
    if (prefs.bitmapOnlyExport != 1) {
        if (const std::optional<QByteArray> metafile = recordPictureMetafile(bounds, nullptr, PictureContent::SelectionOnly)) {
            data.setData(kMetafileMimeType, *metafile);
        }
    }
    if (const std::optional<QImage> bitmap = renderSketchBitmap(prefs.bitmapScale, bounds, PictureContent::SelectionOnly)) {
        placeDib(data, *bitmap);
    }
}

}  // namespace

bool placePictureObjectOnClipboard(QMimeData& data, const GObj* picture) {
    const PictureObjectHooks& pictures = pictureObjectHooks();
    const auto placementOf = pictureHooks().placement;
    // The hooks may be unset, in which case the picture's own pixels cannot be reached and the
    // caller falls back to drawing the sketch.
    if (picture == nullptr || pictures.imageIndex == nullptr || placementOf == nullptr) {
        return false;
    }
    const ImageRecord* image = imageFromStore(pictures.imageIndex(picture));
    if (image == nullptr || image->memoryImage == nullptr) {
        return false;
    }
    double m[6];
    placementOf(picture, m);
    // m holds two rows of three, x' = m0*x + m1*y + m2 and y' = m3*x + m4*y + m5, while QTransform
    // takes its values column by column, hence the reordering.
    const QTransform placement(m[0], m[3], m[1], m[4], m[2], m[5]);
    const double w = image->memoryImage->width();
    const double h = image->memoryImage->height();
    // All four corners are mapped because rotation or shear can make any of them the outermost.
    const QPointF corners[4] = {placement.map(QPointF(0, 0)), placement.map(QPointF(w, 0)),
                                placement.map(QPointF(w, h)), placement.map(QPointF(0, h))};
    double left = corners[0].x(), top = corners[0].y(), right = left, bottom = top;
    for (const QPointF& c : corners) {
        left = std::min(left, c.x());
        top = std::min(top, c.y());
        right = std::max(right, c.x());
        bottom = std::max(bottom, c.y());
    }
    // Corners far off the sketch give no rectangle the renderer takes.
    constexpr double kFarthest = 1 << 20;
    // Stated as a negated "all within range" so that NaN fails too. It has to precede the
    // conversions to int below, which are undefined for values that do not fit.
    if (!(std::fabs(left) < kFarthest && std::fabs(top) < kFarthest && std::fabs(right) < kFarthest &&
          std::fabs(bottom) < kFarthest)) {
        return false;
    }
    // Rounds outward to whole pixels. QRect's second point is inclusive, hence the -1: a 4 by 2
    // image scaled by 2 and 3 and moved to (10, 5) spans 10 to 18 and 5 to 11, so the last pixel
    // is (17, 10) and the size 8 by 6.
    const QRect bounds(QPoint(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top))),
                       QPoint(static_cast<int>(std::ceil(right)) - 1, static_cast<int>(std::ceil(bottom)) - 1));
    const std::unique_ptr<MemoryImage> rendered =
        renderImageToMemoryImage(bounds, *image->memoryImage, placement);
    if (rendered == nullptr) {
        return false;
    }
    GlobalMemoryHolder dib(bitmapToPackedDib(*rendered, kWhite));
    // copy() gives the MIME data pixels of its own, since rendered is destroyed when this function
    // returns.
    placeDib(data, dib.handle(), rendered->pixels().copy());
    const std::vector<std::uint8_t> png = imageToPngStream(*rendered);
    if (!png.empty()) {
        data.setData(kPngImageFormatName, QByteArray(reinterpret_cast<const char*>(png.data()),
                                                     static_cast<qsizetype>(png.size())));
    }
    const std::int32_t genusId = genusStoredId(picture->genus);
    // Pictures of another genus go without a marker.
    if (genusId == kDrawingGenusFileId || genusId == kImportedPictureGenusFileId) {
        placePictureGenusMarker(data, static_cast<std::uint16_t>(genusId));
    }
    return dib.handle() != nullptr;
}

std::unique_ptr<QMimeData> clipboardCopyData(const ClipboardCopy& copy) {
    auto data = std::make_unique<QMimeData>();
    // Local copies, because the fallback below may replace the rectangle and switch rendering on
    // while the request itself is const.
    Rect16 bounds = copy.bounds;
    bool render = copy.renderPictures;
    // A picture whose own pixels cannot go is drawn as the sketch shows it.
    if (copy.pictureObject != nullptr && !placePictureObjectOnClipboard(*data, copy.pictureObject)) {
        bounds = gobjBoundsBox(copy.pictureObject);
        render = true;
    }
    if (render) {
        placePictures(*data, bounds);
    }
    if (!copy.scriptBlock.empty()) {
        // QByteArray copies the bytes here and for the document, so the result may outlive the
        // request.
        data->setData(kScriptFormatName,
                      QByteArray(reinterpret_cast<const char*>(copy.scriptBlock.data()),
                                 static_cast<qsizetype>(copy.scriptBlock.size())));
    }
    if (!copy.document.empty()) {
        data->setData(kDocumentMimeType,
                      QByteArray(reinterpret_cast<const char*>(copy.document.data()),
                                 static_cast<qsizetype>(copy.document.size())));
    }
    return data;
}

bool copyToClipboard(const ClipboardCopy& copy) {
    const auto place = clipboardPlatform().place;
    // Checked before the data is built, so a platform without a clipboard costs no rendering.
    if (place == nullptr) {
        return false;
    }
    // Ownership of the data passes to the platform. The text is only lent: it points into copy,
    // and null means there is none.
    return place(clipboardCopyData(copy), copy.text ? &*copy.text : nullptr);
}

}  // namespace trellion
