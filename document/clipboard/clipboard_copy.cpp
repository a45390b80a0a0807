#include "document/clipboard/clipboard_copy.h"

#include <QByteArray>

#include "core/global_memory.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/clipboard_platform.h"
#include "document/clipboard/script_clip_data.h"
#include "document/picture_export.h"
#include "draw/packed_dib_image.h"
#include "model/objects/gobj_queries.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kBmpFileHeaderSize = 14;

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
QByteArray bmpFileOf(const QImage& image) {
    GlobalMemoryHolder dib(packedDibFromImage(image, kWhite));
    if (dib.handle() == nullptr) {
        return {};
    }
    const std::size_t size = globalSize(dib.handle());
    const auto* bytes = static_cast<const char*>(globalLock(dib.handle()));
    if (bytes == nullptr) {
        return {};
    }
    QByteArray file(kBmpFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<std::uint32_t>(kBmpFileHeaderSize + size));
    const std::uint32_t headerSize = static_cast<std::uint8_t>(bytes[0]) | (static_cast<std::uint8_t>(bytes[1]) << 8);
    putU32(file, 10, kBmpFileHeaderSize + headerSize);
    file.append(bytes, static_cast<qsizetype>(size));
    globalUnlock(dib.handle());
    return file;
}

void placeDib(QMimeData& data, const QImage& image) {
    const QByteArray file = bmpFileOf(image);
    if (file.isEmpty()) {
        return;
    }
    data.setData(kDibMimeType, file);
    data.setImageData(image);
}

// The metafile (unless only bitmaps are exported), then the bitmap at the
// chosen scale. The metafile picture that would stand beside them is a
// handle to memory with no bytes to place, so none goes.
void placePictures(QMimeData& data, const Rect16& bounds) {
    const PreferencesRecord& prefs = globalPreferences();
    if (prefs.bitmapOnlyExport != 1) {
        if (const std::optional<QByteArray> metafile = recordPictureMetafile(bounds, nullptr)) {
            data.setData(kMetafileMimeType, *metafile);
        }
    }
    if (const std::optional<QImage> bitmap = renderSketchBitmap(prefs.bitmapScale, bounds)) {
        placeDib(data, *bitmap);
    }
}

}  // namespace

std::unique_ptr<QMimeData> clipboardCopyData(const ClipboardCopy& copy) {
    auto data = std::make_unique<QMimeData>();
    Rect16 bounds = copy.bounds;
    bool render = copy.renderPictures;
    // A picture whose own pixels cannot go is drawn as the sketch shows it.
    if (copy.pictureObject != nullptr) {
        bounds = gobjBoundsBox(copy.pictureObject);
        render = true;
    }
    if (render) {
        placePictures(*data, bounds);
    }
    if (!copy.scriptBlock.empty()) {
        data->setData(kScriptFormatName,
                      QByteArray(reinterpret_cast<const char*>(copy.scriptBlock.data()),
                                 static_cast<qsizetype>(copy.scriptBlock.size())));
    }
    return data;
}

bool copyToClipboard(const ClipboardCopy& copy) {
    const auto place = clipboardPlatform().place;
    if (place == nullptr) {
        return false;
    }
    return place(clipboardCopyData(copy), copy.text ? &*copy.text : nullptr);
}

}  // namespace trellion
