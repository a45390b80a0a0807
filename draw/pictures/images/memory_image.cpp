/*
 * Builds, redraws, compares and converts ARGB pictures stored inside a one-pixel border. Files and
 * global memory blocks are reduced to bytes, which go to the metafile reader or the image decoder;
 * decoded images and DIBs then meet in drawnInto, which fills the inner rectangle before adopt
 * wraps the bitmap and copies its edges outwards. Image pixel (x, y) therefore lies at bitmap
 * position (x + 1, y + 1), and code that changes edge pixels has to keep the border in step.
 * Recolouring also drops the cached encoding, which memoryImageEncodedData fills again on demand.
 */
#include "draw/pictures/images/memory_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/records/dib_block.h"
#include "core/platform/file_patterns.h"
#include "draw/pictures/images/image_decoding.h"
#include "draw/export/image_encoders.h"
#include "draw/pictures/images/locked_image_bits.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "draw/pictures/images/packed_dib_image.h"
#include "draw/pictures/images/pixel_statistics.h"

namespace trellion {

namespace {

constexpr double kInchesPerMetre = 0.0254;

// The bitmap a memory image of `size` keeps, filled by the caller; null
// when it passes the cap or memory runs out.
QImage borderedBitmap(QSize size) {
    if (size.width() < 0 || size.height() < 0 || !imagePixelsFit(size.width(), size.height())) {
        return {};
    }
    // One extra pixel on each side: a 100 × 50 image gets a 102 × 52 bitmap. QImage leaves new
    // pixels uninitialised, hence the fill.
    QImage bitmap(size.width() + 2, size.height() + 2, QImage::Format_ARGB32);
    if (!bitmap.isNull()) {
        bitmap.fill(Qt::transparent);
    }
    return bitmap;
}

// Takes over a bordered bitmap whose inner pixels are final and derives the border from them. A
// null bitmap or a failed allocation gives null, so callers can pass a result straight in.
std::unique_ptr<MemoryImage> adopt(QImage bitmap) {
    if (bitmap.isNull()) {
        return nullptr;
    }
    auto image = std::unique_ptr<MemoryImage>(new (std::nothrow) MemoryImage(std::move(bitmap)));
    if (image != nullptr) {
        padMemoryImageBorder(*image);
    }
    return image;
}

// The image drawn into the image rectangle of a new bitmap of `size`.
std::unique_ptr<MemoryImage> drawnInto(const QImage& image, QSize size) {
    QImage bitmap = borderedBitmap(size);
    if (bitmap.isNull()) {
        return nullptr;
    }
    if (size == image.size()) {
        // At its own size the pixels are copied as they are, alpha unblended.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            // Skips the top border row and, with the 4 bytes, the left border pixel. Rows are
            // copied singly because the two bitmaps have different strides.
            std::memcpy(bitmap.scanLine(y + 1) + 4, argb.constScanLine(y),
                        static_cast<std::size_t>(argb.width()) * 4);
        }
    } else {
        QPainter painter(&bitmap);
        // Source mode replaces the transparent fill with the scaled pixels, alpha included,
        // instead of blending over it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(1, 1), size), image);
    }
    return adopt(std::move(bitmap));
}

QRgb* rowOf(QImage& bitmap, int y) {
    return reinterpret_cast<QRgb*>(bitmap.scanLine(y));
}

}  // namespace

MemoryImage::MemoryImage(QImage bordered) : bitmap_(std::move(bordered)) {}

QImage MemoryImage::pixels() const {
    if (bitmap_.isNull()) {
        return {};
    }
    const qsizetype stride = bitmap_.bytesPerLine();
    // The view keeps the stride of the whole bitmap, so stepping down a row passes over both side
    // borders. For a 100-pixel-wide image the stride is 102 · 4 = 408 bytes and the first pixel
    // lies at byte 412.
    return QImage(bitmap_.constBits() + stride + 4, width(), height(), stride,
                  QImage::Format_ARGB32);
}

std::unique_ptr<MemoryImage> newMemoryImage(int width, int height) {
    QImage bitmap = borderedBitmap(QSize(width, height));
    if (bitmap.isNull()) {
        return nullptr;
    }
    return std::unique_ptr<MemoryImage>(new (std::nothrow) MemoryImage(std::move(bitmap)));
}

QSize scaledImageSize(QSize pixels, float dpiX, float dpiY, std::uint32_t reference) {
    const auto side = [reference](int length, float dpi) {
        const std::uint32_t product = reference * static_cast<std::uint32_t>(length);
        // At 3780 dots per metre the resolution is about 96.012 dpi, so 100 pixels at a reference
        // of 96 give 9600 / 96.012 ≈ 99.99, and adding 0.5 before the floor yields 100 rather than
        // 99.
        const float rounded = std::floor(static_cast<float>(product) / dpi + 0.5f);
        // A resolution near 0 gives a side no image can have.
        return rounded < 2147483648.0f ? static_cast<int>(rounded) : -1;
    };
    return QSize(side(pixels.width(), dpiX), side(pixels.height(), dpiY));
}

std::unique_ptr<MemoryImage> memoryImageFromImage(const QImage& image, bool keepPixelSize,
                                                  std::uint32_t referenceDpi) {
    if (image.isNull()) {
        return nullptr;
    }
    QSize size = image.size();
    const auto dpiX = static_cast<float>(image.dotsPerMeterX() * kInchesPerMetre);
    const auto dpiY = static_cast<float>(image.dotsPerMeterY() * kInchesPerMetre);
    // An image without a resolution on both axes, or a reference of 0, falls back to its own pixel
    // size; this also keeps zero out of the division.
    if (!keepPixelSize && referenceDpi > 0 && dpiX > 0 && dpiY > 0) {
        size = scaledImageSize(size, dpiX, dpiY, referenceDpi);
    }
    // Catches the -1 of an unrepresentable side as well as a side that rounds to nothing: 1 pixel
    // at 300 dpi with a reference of 96 gives floor(0.32 + 0.5) = 0.
    if (size.isEmpty()) {
        return nullptr;
    }
    return drawnInto(image, size);
}

std::unique_ptr<MemoryImage> memoryImageFromBytes(const std::uint8_t* data, std::size_t size,
                                                  bool keepPixelSize, std::uint32_t referenceDpi) {
    // Metafiles are played at the size their header gives, and keep their
    // bytes to be written back.
    if (metafileKindOf(data, size) != MetafileKind::None) {
        const std::optional<Metafile> metafile = readMetafile(data, size);
        return metafile.has_value() ? memoryImageFromMetafile(*metafile, keepPixelSize, referenceDpi)
                                    : nullptr;
    }
    return memoryImageFromImage(decodeImageBytes(data, size), keepPixelSize, referenceDpi);
}

std::unique_ptr<MemoryImage> bitmapFromGlobalMemory(GlobalHandle block, bool keepPixelSize,
                                                    std::uint32_t referenceDpi) {
    const auto* bytes = static_cast<const std::uint8_t*>(globalLock(block));
    if (bytes == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image =
        memoryImageFromBytes(bytes, globalSize(block), keepPixelSize, referenceDpi);
    // The bytes point into the locked block, so decoding has to be finished before the unlock.
    globalUnlock(block);
    return image;
}

std::unique_ptr<MemoryImage> bitmapFromFile(const QString& path, bool keepPixelSize,
                                            std::uint32_t referenceDpi) {
    // Only regular files: a device or a pipe could be read without end.
    QFile file(path);
    // The order matters: the path is known to be a regular file before it is opened, and the size
    // is checked before readAll allocates memory for it.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > INT32_MAX) {
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    return memoryImageFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()), keepPixelSize,
                                referenceDpi);
}

bool dibImageTooLarge(GlobalHandle dib) {
    const auto* bytes = static_cast<const unsigned char*>(globalLock(dib));
    DibHeader header{};
    if (bytes == nullptr || !readDibHeader(bytes, globalSize(dib), &header)) {
        return false;
    }
    // In 64 bits: the absolute value of the lowest height does not fit 32.
    const std::int64_t rows = std::llabs(static_cast<long long>(header.height));
    // Only a positive width is measured against the cap. The height's sign gives the row order,
    // not the size, so its absolute value is used.
    return header.width > 0 && !imagePixelsFit(header.width, rows);
}

std::unique_ptr<MemoryImage> memoryImageFromDib(GlobalHandle dib) {
    // Sized before anything is decoded.
    if (dib == nullptr || dibImageTooLarge(dib)) {
        return nullptr;
    }
    const QImage pixels = imageFromPackedDib(dib);
    if (pixels.isNull()) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = drawnInto(pixels, pixels.size());
    if (image != nullptr) {
        // makeMemoryImageOpaque touches the inner pixels only, so the border is copied again after
        // it to carry the same alpha as the edges.
        makeMemoryImageOpaque(*image);
        padMemoryImageBorder(*image);
    }
    return image;
}

std::unique_ptr<MemoryImage> copyMemoryImage(const MemoryImage& image) {
    // copy() duplicates the pixels, so later changes to either image leave the other alone. The
    // genus is set separately because a new MemoryImage starts as kImportedPictureGenus.
    auto copy = adopt(image.bitmap().copy());
    if (copy != nullptr) {
        copy->setGenus(image.genus());
    }
    return copy;
}

std::unique_ptr<MemoryImage> renderImageToMemoryImage(QRect rect, const MemoryImage& source,
                                                      const QTransform& matrix) {
    // Checked before the allocation. Negative sides are turned down by newMemoryImage and zero
    // sides by isEmpty below.
    if (rect.width() > kRenderedImageMostPixels || rect.height() > kRenderedImageMostPixels) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = newMemoryImage(rect.width(), rect.height());
    if (image == nullptr || rect.isEmpty()) {
        return nullptr;
    }
    {
        // The enclosing block destroys the painter, which ends the drawing before the border is
        // copied from the finished edge pixels.
        QPainter painter(&image->bitmap());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Qt applies the left factor first: source pixels go through the matrix into the
        // rectangle's space, then shift so that the rectangle's corner lands on bitmap pixel (1,
        // 1). With rect.left() at 10, x = 10 becomes 10 + 1 - 10 = 1.
        painter.setTransform(matrix * QTransform::fromTranslate(1 - rect.left(), 1 - rect.top()));
        // Set after the transform, so the clip is in source pixels and keeps the source's border
        // from being drawn as picture.
        painter.setClipRect(QRectF(0, 0, source.width(), source.height()));
        // Drawing the whole bitmap from (-1, -1) puts its first image pixel at the origin and
        // gives smooth scaling the border pixels as neighbours at the edges.
        painter.drawImage(QPointF(-1, -1), source.bitmap());
    }
    padMemoryImageBorder(*image);
    return image;
}

void padMemoryImageBorder(MemoryImage& image) {
    QImage& bitmap = image.bitmap();
    const int w = image.width();
    const int h = image.height();
    if (bitmap.isNull() || w <= 0 || h <= 0) {
        return;
    }
    // Sides first, then whole rows: the row copies below include the side pixels just written,
    // which is what fills the four corners. With w = 3, column 0 takes column 1 and column 4 takes
    // column 3.
    for (int y = 1; y <= h; ++y) {
        QRgb* row = rowOf(bitmap, y);
        row[0] = row[1];
        row[w + 1] = row[w];
    }
    const auto rowBytes = static_cast<std::size_t>(w + 2) * 4;
    // The loop's scanLine calls have already detached a shared bitmap, so source and target rows
    // here lie in the same buffer.
    std::memcpy(bitmap.scanLine(0), bitmap.constScanLine(1), rowBytes);
    std::memcpy(bitmap.scanLine(h + 1), bitmap.constScanLine(h), rowBytes);
}

bool memoryImageHasTransparency(const MemoryImage& image) {
    const QImage& bitmap = image.bitmap();
    for (int y = 1; y <= image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 1; x <= image.width(); ++x) {
            if (qAlpha(row[x]) < 255) {
                return true;
            }
        }
    }
    return false;
}

// Clears the alpha of pixels near the key and keeps their colour bits. A key of 0x0000FF (pure
// red) becomes 0xFF0000 in ARGB order and 0xF80000 after masking; the pixel 0xFFFA0305 masks to
// the same value and turns into 0x00FA0305. Having no key also returns 0, with nothing changed.
int applyTransparentColorKey(std::optional<std::uint32_t> key, MemoryImage& image) {
    if (!key.has_value()) {
        return 0;
    }
    if (memoryImageHasTransparency(image)) {
        return 1;
    }
    constexpr std::uint32_t kTopBits = 0xF8F8F8;
    // The key holds red in its low byte; an ARGB pixel red in its third.
    const std::uint32_t wanted =
        (((*key & 0xFF) << 16) | (*key & 0xFF00) | ((*key >> 16) & 0xFF)) & kTopBits;
    QImage& bitmap = image.bitmap();
    // Runs over the border too: its pixels equal the edge pixels they repeat and so get the same
    // result, which spares a new padding.
    for (int y = 0; y < bitmap.height(); ++y) {
        QRgb* row = rowOf(bitmap, y);
        for (int x = 0; x < bitmap.width(); ++x) {
            if ((row[x] & kTopBits) == wanted) {
                row[x] &= 0x00FFFFFFu;
            }
        }
    }
    return 0;
}

void makeMemoryImageOpaque(MemoryImage& image) {
    QImage& bitmap = image.bitmap();
    for (int y = 1; y <= image.height(); ++y) {
        QRgb* row = rowOf(bitmap, y);
        for (int x = 1; x <= image.width(); ++x) {
            row[x] |= 0xFF000000u;
        }
    }
}

// Hands the inner rectangle to pixelsToPackedDib with the stride of the whole bitmap, so the
// border is skipped on every row. LockedImageBits reports failure by throwing, which is turned
// into null here.
GlobalHandle bitmapToPackedDib(const MemoryImage& image, std::uint32_t background) {
    if (image.width() <= 0 || image.height() <= 0) {
        return nullptr;
    }
    try {
        const LockedImageBits bits(image);
        return pixelsToPackedDib(bits.row(1) + 1, background, bits.stride(), image.width(),
                                 image.height());
    } catch (std::int32_t) {
        return nullptr;
    }
}

std::vector<std::uint8_t> imageToPngStream(const MemoryImage& image) {
    if (!hasPngEncoder()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    // Saves the borderless view, so the border does not end up in the PNG.
    if (!buffer.open(QIODevice::WriteOnly) || !image.pixels().save(&buffer, "PNG")) {
        return {};
    }
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

const std::vector<std::uint8_t>& memoryImageEncodedData(const MemoryImage& image) {
    // An empty vector stands for "no encoding yet", so a failed encoding is tried again on the
    // next call. The returned reference is to the image's own vector and follows later changes to
    // it.
    if (image.encoded_.empty()) {
        image.encoded_ = imageToPngStream(image);
    }
    return image.encoded_;
}

bool sameMemoryImagePixels(const MemoryImage& a, const MemoryImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 4;
    for (int y = 1; y <= a.height(); ++y) {
        // The 4 bytes skip the left border pixel. Whole ARGB values are compared, so two fully
        // transparent pixels with different colour bits count as different.
        if (std::memcmp(a.bitmap().constScanLine(y) + 4, b.bitmap().constScanLine(y) + 4,
                        rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// The pixel found is ARGB while the result has red in the low byte, so red and blue change places:
// 0xFF112233 is returned as 0x332211. On false the caller's colour is left as it was.
bool memoryImageSingleColor(const MemoryImage& image, std::uint32_t* colour) {
    // A null bitmap has a width of 0 - 2 = -2, so this test also stops it before LockedImageBits
    // would throw.
    if (image.width() <= 0 || image.height() <= 0) {
        return false;
    }
    const LockedImageBits bits(image);
    std::uint32_t choice = 0;
    // The image rectangle starts one row and one pixel into the bitmap.
    if (!findDominantPixel(static_cast<int>(bits.stride()), image.height(), bits.row(1) + 1,
                           image.width(), &choice)) {
        return false;
    }
    *colour = ((choice >> 16) & 0xFF) | (choice & 0xFF00) | ((choice & 0xFF) << 16);
    return true;
}

void recolorMemoryImage(MemoryImage& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    QImage& bitmap = image.bitmap();
    if (bitmap.isNull() || image.width() <= 0 || image.height() <= 0) {
        return;
    }
    const std::uint32_t colour = qRgb(red, green, blue);
    recolorPixels(static_cast<int>(bitmap.bytesPerLine()), image.height(), rowOf(bitmap, 1) + 1,
                  image.width(), colour);
    // recolorPixels sees the inner rectangle only, so the border has to be rebuilt, and any kept
    // encoding still shows the old colours.
    padMemoryImageBorder(image);
    image.dropEncoded();
}

std::unique_ptr<MemoryImage> loadPictureIcon(const char* name) {
    // The ":/" prefix makes Qt read from the compiled-in resources. Since the pixel size is kept,
    // the reference resolution of 0 plays no part.
    return bitmapFromFile(
        QStringLiteral(":/picture_icons/IDR_PICICONRES_%1.png").arg(QString::fromLatin1(name)),
        true, 0);
}

// Judges by the name alone, without opening the file: encoder patterns come first, then the
// suffix.
bool isImageFileName(const QString& fileName) {
    const std::u16string name = fileName.toStdU16String();
    for (const ImageEncoderInfo& encoder : getImageEncoders()) {
        if (matchesFilePatterns(name, encoder.filePatterns.toStdU16String()) == 1) {
            return true;
        }
    }
    // Formats this platform reads but cannot write (GIF, metafiles) are
    // images all the same: a dropped GIF opens as a picture.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf")) {
        return true;
    }
    // The suffix is compared in lower case, as Qt lists its formats; a name without a suffix is no
    // image at this point.
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix.toLatin1());
}

}  // namespace trellion
