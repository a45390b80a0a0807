/*
 * Tells from the leading bytes which kind of metafile it has, passes the bytes to that kind's
 * reader, and turns the resulting Metafile into a bitmap or a memory image. scaleEmfHeader works
 * out the pixel size, renderEmfToBitmap paints at that size, and the memory image functions wrap
 * the result together with the original bytes. No state is kept between calls: what the later
 * steps need travels in the Metafile.
 */
#include "draw/pictures/metafile/metafile_picture.h"

#include <cmath>

#include "draw/pictures/images/image_decoding.h"
#include "draw/pictures/images/memory_image.h"
#include "draw/pictures/metafile/enhanced_metafile.h"
#include "draw/pictures/metafile/metafile_format.h"
#include "draw/pictures/metafile/metafile_playback.h"
#include "draw/pictures/metafile/windows_metafile.h"

namespace trellion {

using namespace metafile;

MetafileKind metafileKindOf(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr) {
        return MetafileKind::None;
    }
    // The size test must come first, since it keeps the read at offset 40 inside the data.
    if (size >= kEmfHeaderLeast && u32(data) == 1 && u32(data + 40) == kEmfSignature) {
        return MetafileKind::Enhanced;
    }
    if (size >= kPlaceableHeaderBytes && u32(data) == kPlaceableKey) {
        return MetafileKind::Windows;
    }
    // The header gives its own length in 16-bit words: 9 words are the 18 bytes of
    // kWmfHeaderBytes.
    if (size >= kWmfHeaderBytes && (u16(data) == 1 || u16(data) == 2) && u16(data + 2) == 9 &&
        (u16(data + 4) == 0x100 || u16(data + 4) == 0x300)) {
        return MetafileKind::Windows;
    }
    return MetafileKind::None;
}

std::optional<Metafile> readMetafile(const std::uint8_t* data, std::size_t size) {
    if (size > kMetafileMostBytes) {
        return std::nullopt;
    }
    switch (metafileKindOf(data, size)) {
        case MetafileKind::Enhanced:
            return readEnhanced(data, size);
        case MetafileKind::Windows:
            return readWindows(data, size);
        case MetafileKind::None:
            break;
    }
    return std::nullopt;
}

bool scaleEmfHeader(int* height, int* width, const Metafile& metafile, std::uint32_t resolution,
                    bool keepDeviceUnits) {
    const QSize& px = metafile.referencePixels;
    const QSize& mm = metafile.referenceMillimetres;
    if (metafile.frame.isEmpty() || px.isEmpty() || mm.isEmpty()) {
        return false;
    }
    // For example, 1920 pixels over 508 mm give 25.4 * 1920 / 508 = 96 dpi.
    double dpiX = 25.4 * px.width() / mm.width();
    double dpiY = 25.4 * px.height() / mm.height();
    if (mm.width() == kDisplayReferenceWidthMm && mm.height() == kDisplayReferenceHeightMm) {
        dpiX = dpiY = kDisplayDpi;
    }
    double w = metafile.frame.width() * dpiX / kHundredthsPerInch;
    double h = metafile.frame.height() * dpiY / kHundredthsPerInch;
    if (!keepDeviceUnits) {
        if (resolution == 0) {
            return false;
        }
        // The device's dpi cancels out here: a frame 2540 wide is 96 pixels at 96 dpi, and 72 at a
        // resolution of 72.
        w = w * resolution / dpiX;
        h = h * resolution / dpiY;
    }
    w = std::floor(w + 0.5);
    h = std::floor(h + 0.5);
    // Checked while still doubles, because converting a value outside int's range is undefined.
    // The outputs are written only on success.
    if (!(w >= 1 && h >= 1 && w <= INT32_MAX && h <= INT32_MAX)) {
        return false;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

QImage renderEmfToBitmap(int width, int height, const Metafile& metafile) {
    if (width <= 0 || height <= 0 || width > kMetafileMostSide || height > kMetafileMostSide ||
        !imagePixelsFit(width, height)) {
        return {};
    }
    QImage bitmap(width, height, QImage::Format_ARGB32);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(Qt::white);
    // An enhanced metafile that draws nothing has empty bounds.
    if (metafile.kind == MetafileKind::Enhanced &&
        (metafile.bounds.right() <= metafile.bounds.left() ||
         metafile.bounds.bottom() <= metafile.bounds.top())) {
        // A blank picture counts as rendered, so the caller gets the white bitmap and not a null
        // one.
        return bitmap;
    }
    const QRectF target = drawingTarget(metafile, bitmap.size());
    if (metafile.kind == MetafileKind::Windows) {
        return paintWindowsMetafile(metafile, bitmap, target) ? bitmap : QImage();
    }
    HatchFills hatches;
    const QByteArray drawing =
        metafile.kind == MetafileKind::Enhanced ? enhancedDrawing(metafile, &hatches) : QByteArray();
    if (drawing.isEmpty()) {
        return {};
    }
    // paintRunsOfDrawing returns false only before it has painted anything, so painting the
    // drawing whole starts on a bitmap that is still white.
    if (!paintRunsOfDrawing(drawing, hatches, bitmap, target) &&
        !paintDrawing(drawing, bitmap, target)) {
        return {};
    }
    return bitmap;
}

bool holdsMetafile(const MemoryImage& image) {
    const std::vector<std::uint8_t>& bytes = image.encoded();
    return metafileKindOf(bytes.data(), bytes.size()) != MetafileKind::None;
}

std::unique_ptr<MemoryImage> memoryImageFromEmfSized(const Metafile& metafile, int width,
                                                     int height) {
    const QImage played = renderEmfToBitmap(width, height, metafile);
    if (played.isNull()) {
        return nullptr;
    }
    std::unique_ptr<MemoryImage> image = memoryImageFromImage(played, true, 0);
    if (image != nullptr) {
        // These bytes are what holdsMetafile later examines.
        image->setEncoded(metafile.bytes);
    }
    return image;
}

std::unique_ptr<MemoryImage> memoryImageFromMetafile(const Metafile& metafile, bool keepSize,
                                                     std::uint32_t referenceDpi) {
    int width = 0;
    int height = 0;
    // Height comes before width in this call, unlike in the other functions here; swapped pointers
    // would still compile. A referenceDpi of 0 falls back to device units, as scaleEmfHeader would
    // otherwise refuse it.
    if (!scaleEmfHeader(&height, &width, metafile, referenceDpi, keepSize || referenceDpi == 0)) {
        return nullptr;
    }
    return memoryImageFromEmfSized(metafile, width, height);
}

}  // namespace trellion
