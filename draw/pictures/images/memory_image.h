// The raster image kept for every picture: 32-bit ARGB (not premultiplied)
// with a one-pixel border that repeats the edge pixels, so that smooth
// scaling never blends the picture's edges with transparency; beside it the
// encoded bytes the image was decoded from, written back unchanged, or its
// PNG encoding once one was asked for.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/memory/global_memory.h"

namespace trellion {

// Genus codes a memory image stands for.
inline constexpr std::int32_t kImportedPictureGenus = 78;
inline constexpr std::int32_t kDrawingPictureGenus = 98;

// Wider or taller rendered images are refused.
inline constexpr int kRenderedImageMostPixels = 2056;

class MemoryImage {
  public:
    // Takes a bitmap of at least 3 × 3 pixels in Format_ARGB32 whose border
    // the caller fills (padMemoryImageBorder).
    explicit MemoryImage(QImage bordered);

    int width() const { return bitmap_.width() - 2; }
    int height() const { return bitmap_.height() - 2; }
    // Where the image lies in the bitmap.
    QRect imageRect() const { return QRect(1, 1, width(), height()); }

    // The whole bitmap, border included.
    const QImage& bitmap() const { return bitmap_; }
    QImage& bitmap() { return bitmap_; }
    // The image without the border: a read-only view of the bitmap's memory
    // (writing to it detaches a copy), valid while this image lives and its
    // bitmap is not replaced.
    QImage pixels() const;

    // The encoded bytes kept with the image (empty when none).
    const std::vector<std::uint8_t>& encoded() const { return encoded_; }
    void setEncoded(std::vector<std::uint8_t> bytes) { encoded_ = std::move(bytes); }
    // After the pixels changed the bytes no longer hold them.
    void dropEncoded() { encoded_.clear(); }

    std::int32_t genus() const { return genus_; }
    void setGenus(std::int32_t genus) { genus_ = genus; }

  private:
    friend const std::vector<std::uint8_t>& memoryImageEncodedData(const MemoryImage& image);

    QImage bitmap_;
    // A cache of the pixels' encoding, filled on first need.
    mutable std::vector<std::uint8_t> encoded_;
    std::int32_t genus_ = kImportedPictureGenus;
};

// A blank (transparent) image; null when the size is negative, its bordered
// pixels pass the cap (draw/pictures/images/image_decoding.h) or memory runs out.
std::unique_ptr<MemoryImage> newMemoryImage(int width, int height);

// The pixel size an image of `width` × `height` at dpiX × dpiY takes at the
// reference resolution: floor(reference · side / dpi + 0.5), the product in
// unsigned 32 bits and the rest in 32-bit floats; -1 for a side past the
// range of int.
QSize scaledImageSize(QSize pixels, float dpiX, float dpiY, std::uint32_t reference);

// The image drawn into a new memory image: at its own pixel size when
// `keepPixelSize`, else scaled from its resolution to `referenceDpi`.
std::unique_ptr<MemoryImage> memoryImageFromImage(const QImage& image, bool keepPixelSize,
                                                  std::uint32_t referenceDpi);
// The same for encoded bytes of any readable format, or for a file.
std::unique_ptr<MemoryImage> memoryImageFromBytes(const std::uint8_t* data, std::size_t size,
                                                  bool keepPixelSize, std::uint32_t referenceDpi);
std::unique_ptr<MemoryImage> bitmapFromGlobalMemory(GlobalHandle block, bool keepPixelSize,
                                                    std::uint32_t referenceDpi);
std::unique_ptr<MemoryImage> bitmapFromFile(const QString& path, bool keepPixelSize,
                                            std::uint32_t referenceDpi);
// A packed DIB at its pixel size, made opaque; null when the DIB does not
// hold together or its size passes the cap.
std::unique_ptr<MemoryImage> memoryImageFromDib(GlobalHandle dib);
// Whether the packed DIB's header announces a size whose pixels, border
// included, pass the cap (draw/pictures/images/image_decoding.h); no height can wrap.
bool dibImageTooLarge(GlobalHandle dib);
// The same size and pixels; the encoded bytes are not copied.
std::unique_ptr<MemoryImage> copyMemoryImage(const MemoryImage& image);
// The source drawn through `matrix` (source pixels to the rectangle's space)
// into a new image of the rectangle's size; null for an empty rectangle or
// one wider or taller than kRenderedImageMostPixels.
std::unique_ptr<MemoryImage> renderImageToMemoryImage(QRect rect, const MemoryImage& source,
                                                      const QTransform& matrix);

// Rebuilds the border from the image's edge rows and columns.
void padMemoryImageBorder(MemoryImage& image);
// Whether a pixel of the image (not the border) has alpha below 255.
bool memoryImageHasTransparency(const MemoryImage& image);
// With a key (a colour with red in the low byte) and no transparent pixel in
// the image, every pixel whose red, green and blue agree with the key's in
// their top 5 bits becomes transparent. 0 when done; non-zero, the image
// untouched, when it already had transparency.
int applyTransparentColorKey(std::optional<std::uint32_t> key, MemoryImage& image);
void makeMemoryImageOpaque(MemoryImage& image);

// The image as a packed DIB composited over `background` (red in the low
// byte); null when memory runs out.
GlobalHandle bitmapToPackedDib(const MemoryImage& image, std::uint32_t background);

// The image's pixels encoded as PNG; empty when there is no PNG encoder or
// they cannot be encoded.
std::vector<std::uint8_t> imageToPngStream(const MemoryImage& image);
// The kept bytes; an image without them is encoded as PNG once and keeps
// the encoding.
const std::vector<std::uint8_t>& memoryImageEncodedData(const MemoryImage& image);

// Same size and every pixel of the images equal (borders not compared).
bool sameMemoryImagePixels(const MemoryImage& a, const MemoryImage& b);

// True with the colour (red in the low byte) when every pixel of the image
// lies near one colour (draw/pictures/images/pixel_statistics.h).
bool memoryImageSingleColor(const MemoryImage& image, std::uint32_t* colour);
// Every pixel of the image that is not 0 takes the colour and keeps its
// alpha; the border follows, and the kept encoded bytes are dropped.
void recolorMemoryImage(MemoryImage& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// One of the program's own small pictures, kept among its resources under
// "IDR_PICICONRES_" + name, at its pixel size; null when there is none.
std::unique_ptr<MemoryImage> loadPictureIcon(const char* name);

// Whether the file name matches the file patterns of one of the image
// encoders (draw/export/image_encoders.h).
bool isImageFileName(const QString& fileName);

}  // namespace trellion
