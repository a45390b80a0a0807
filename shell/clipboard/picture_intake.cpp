/*
 * Finds the pictures in dropped or pasted data and decodes them into MemoryImage objects.
 * enumerateDropImages does the walk: it tries the listed files first, and only if none of them
 * decodes does it go on to PNG bytes, the platform image and metafiles. pasteFromOleClipboard runs
 * that walk for a single image and adds the genus from the clipboard's marker. droppableItemCount
 * and dataImageTooLarge look at the same data without decoding pixels, one judging names and
 * formats, the other the sizes in image headers.
 */
#include "shell/clipboard/picture_intake.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <cstring>

#include "draw/pictures/images/image_decoding.h"
#include "model/sketch/preferences.h"

namespace trellion {

namespace {

constexpr char kShortcutPrefix[] = "[InternetShortcut]\r\nURL=";
// sizeof counts the closing NUL, hence the 1 taken off: 18 characters for the bracketed heading, 2
// for the line break and 4 for "URL=" make 24.
constexpr qsizetype kShortcutPrefixBytes = sizeof kShortcutPrefix - 1;
// A shortcut is a few lines of text; a longer file is not read whole.
constexpr qint64 kMostShortcutBytes = 64 * 1024;
constexpr char kShortcutSuffix[] = ".url";
// Metafiles on the clipboard: the enhanced form, then the Windows form.
constexpr const char* kMetafileMimeTypes[] = {kMetafileMimeType, "image/x-wmf"};

bool hasMetafile(const QMimeData* data) {
    for (const char* type : kMetafileMimeTypes) {
        if (data->hasFormat(QString::fromLatin1(type))) {
            return true;
        }
    }
    return false;
}

QString localFileOf(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

std::unique_ptr<MemoryImage> imageFromShortcutFile(const QString& path, bool actualSize,
                                                   std::uint32_t referenceDpi) {
    QFile file(path);
    // isFile turns away folders and devices, which could otherwise be opened or block on reading.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    return imageFromUrl(urlFromInternetShortcut(file.read(kMostShortcutBytes)), actualSize,
                        referenceDpi);
}

std::unique_ptr<MemoryImage> imageFromMimeBytes(const QMimeData* data, const char* type,
                                                bool actualSize, std::uint32_t referenceDpi) {
    // An absent format and one without bytes both come back as an empty array, so either gives no
    // image.
    const QByteArray bytes = data->data(QString::fromLatin1(type));
    if (bytes.isEmpty()) {
        return nullptr;
    }
    return memoryImageFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()), actualSize, referenceDpi);
}

// The dropped files, each with its kind; not-droppable ones left out.
struct DroppedFile {
    QString path;
    DropItemKind kind;
};
// Keeps the order of the URL list. Remote addresses have no local path and drop out, as do names
// that dropItemKind rejects.
std::vector<DroppedFile> droppedFiles(const QMimeData* data) {
    std::vector<DroppedFile> files;
    if (!data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        const QString path = localFileOf(url);
        const DropItemKind kind = path.isEmpty() ? DropItemKind::None : dropItemKind(path);
        if (kind != DropItemKind::None) {
            files.push_back({path, kind});
        }
    }
    return files;
}

// An image whose header announces more pixels than a picture may have, or
// more pixel bytes than the reader allocates: decoding it gives nothing.
bool announcesTooLarge(QImageReader& reader) {
    // size() takes the dimensions from the header where the format gives them there. An unknown
    // size is not reported as too large.
    const QSize size = reader.size();
    if (!size.isValid()) {
        return false;
    }
    if (!imagePixelsFit(size.width(), size.height())) {
        return true;
    }
    // The limit is in megabytes, and 0 means no limit in Qt. At 4 bytes a pixel, 8000 by 5000
    // needs 160,000,000 bytes, which is over a limit of 128 MB (134,217,728 bytes). The casts come
    // before the multiplication because 50000 by 50000 by 4 would overflow an int.
    const int limitMb = QImageReader::allocationLimit();
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * 4;
    return limitMb > 0 && bytes > (static_cast<std::uint64_t>(limitMb) << 20);
}

}  // namespace

bool dataImageTooLarge(const QMimeData* data) {
    if (data == nullptr) {
        return false;
    }
    for (const DroppedFile& file : droppedFiles(data)) {
        // Only direct image files are measured; the target of a shortcut is not looked up.
        if (file.kind == DropItemKind::ImageFile) {
            QImageReader reader(file.path);
            if (announcesTooLarge(reader)) {
                return true;
            }
        }
    }
    for (const QString& format : data->formats()) {
        // The program's own PNG format is tested by name, so it is included whether or not that
        // name starts with "image/".
        if (format != QLatin1String(kPngImageMimeType) &&
            !format.startsWith(QLatin1String("image/"))) {
            continue;
        }
        QBuffer buffer;
        buffer.setData(data->data(format));
        if (!buffer.open(QIODevice::ReadOnly)) {
            continue;
        }
        QImageReader reader(&buffer);
        if (announcesTooLarge(reader)) {
            return true;
        }
    }
    return false;
}

DropItemKind dropItemKind(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    if (!name.endsWith(QLatin1String(kShortcutSuffix), Qt::CaseInsensitive)) {
        return isImageFileName(name) ? DropItemKind::ImageFile : DropItemKind::None;
    }
    // The name left without ".url" decides: "logo.PNG.url" is judged as "logo.PNG". A shortcut
    // whose remaining name is not an image name is refused without opening it.
    const QString base =
        name.left(name.size() - static_cast<qsizetype>(std::strlen(kShortcutSuffix)));
    return isImageFileName(base) ? DropItemKind::ImageShortcut : DropItemKind::None;
}

QString urlFromInternetShortcut(const QByteArray& bytes) {
    // The match is exact, so a file with other letter case, a bare line feed or another entry
    // before URL= gives an empty address.
    if (!bytes.startsWith(QByteArray::fromRawData(kShortcutPrefix, kShortcutPrefixBytes))) {
        return {};
    }
    QByteArray url = bytes.mid(kShortcutPrefixBytes);
    const qsizetype end = url.indexOf('\r');
    if (end >= 0) {
        url.truncate(end);
    }
    return QString::fromLatin1(url);
}

std::unique_ptr<MemoryImage> imageFromUrl(const QString& url, bool actualSize,
                                          std::uint32_t referenceDpi) {
    // StrictMode makes a malformed address an invalid URL, which is not a local file and so gives
    // no image, just as a web address does.
    const QString path = localFileOf(QUrl(url, QUrl::StrictMode));
    if (path.isEmpty()) {
        return nullptr;
    }
    return bitmapFromFile(path, actualSize, referenceDpi);
}

int droppableItemCount(const QMimeData* data) {
    if (data == nullptr) {
        return 0;
    }
    // Files are counted by name alone. One that later fails to decode is still in this count, so
    // enumerateDropImages may hand over fewer.
    if (const auto files = static_cast<int>(droppedFiles(data).size()); files > 0) {
        return files;
    }
    const bool bytesOrPixels = data->hasFormat(QString::fromLatin1(kPngImageMimeType)) ||
                               data->hasFormat(QStringLiteral("image/png")) || data->hasImage() ||
                               hasMetafile(data);
    return bytesOrPixels ? 1 : 0;
}

bool enumerateDropImages(const QMimeData* data, bool actualSize, std::uint32_t referenceDpi,
                         const DropImageStep& take) {
    if (data == nullptr) {
        return false;
    }
    bool handed = false;
    for (const DroppedFile& file : droppedFiles(data)) {
        std::unique_ptr<MemoryImage> image =
            file.kind == DropItemKind::ImageShortcut
                ? imageFromShortcutFile(file.path, actualSize, referenceDpi)
                : bitmapFromFile(file.path, actualSize, referenceDpi);
        // A file that does not decode is skipped without ending the walk. If all of them fail,
        // handed stays false and the other sources below get their turn.
        if (image == nullptr) {
            continue;
        }
        handed = true;
        // Returns true although the walk stops early, because an image has been handed over by
        // then.
        if (!take(std::move(image))) {
            return true;
        }
    }
    if (handed) {
        return true;
    }
    std::unique_ptr<MemoryImage> image =
        imageFromMimeBytes(data, kPngImageMimeType, actualSize, referenceDpi);
    if (image == nullptr) {
        image = imageFromMimeBytes(data, "image/png", actualSize, referenceDpi);
    }
    // The true stands where actualSize is passed elsewhere: a platform image keeps its pixel size
    // whatever the caller asked for.
    if (image == nullptr && data->hasImage()) {
        image = memoryImageFromImage(qvariant_cast<QImage>(data->imageData()), true, referenceDpi);
    }
    // Metafiles come last, and the null test inside the loop keeps the first image found from
    // being replaced.
    for (const char* type : kMetafileMimeTypes) {
        if (image == nullptr) {
            image = imageFromMimeBytes(data, type, actualSize, referenceDpi);
        }
    }
    if (image == nullptr) {
        return false;
    }
    // There is just one image from these sources, so the answer of take changes nothing.
    take(std::move(image));
    return true;
}

std::int32_t clipboardPictureKind(const QMimeData* data) {
    if (data == nullptr) {
        return 0;
    }
    // The drawing marker is tested first and wins when the data carries both.
    if (data->hasFormat(QString::fromLatin1(kDrawingGenusMimeType))) {
        return kDrawingPictureGenus;
    }
    return data->hasFormat(QString::fromLatin1(kPictureGenusMimeType)) ? kImportedPictureGenus : 0;
}

int pasteFromOleClipboard(std::unique_ptr<MemoryImage> given, PastedPicture* out) {
    *out = PastedPicture{};
    std::unique_ptr<MemoryImage> image = std::move(given);
    // A given image skips the clipboard altogether and keeps the genus it already has.
    if (image == nullptr) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        const bool actualSize = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        enumerateDropImages(data, actualSize,
                            static_cast<std::uint32_t>(globalPreferences().screenResolution),
                            [&image](std::unique_ptr<MemoryImage> first) {
                                image = std::move(first);
                                // Returning false ends the walk after the first image, so later
                                // files are not decoded.
                                return false;
                            });
        if (image != nullptr) {
            // Without a marker the kind is 0, and the image keeps the genus it got from decoding.
            if (const std::int32_t kind = clipboardPictureKind(data); kind != 0) {
                image->setGenus(kind);
            }
        }
    }
    if (image == nullptr) {
        return 0;
    }
    // The fields are read before the image is moved into out, since the local pointer is null
    // afterwards. copy() gives out->pixels its own buffer, so later changes to the image do not
    // show in it.
    out->width = image->width();
    out->height = image->height();
    out->pixels = image->pixels().copy();
    out->genus = image->genus();
    out->image = std::move(image);
    return 1;
}

}  // namespace trellion
