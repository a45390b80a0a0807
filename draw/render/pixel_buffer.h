// A view-aligned layer of premultiplied 32-bit pixels with an origin, a size
// and a dirty rectangle. The pixels live in memory the buffer owns, and the
// image that painters draw on is made over that memory, so fading and
// scrolling work on the bytes directly.
//
// Origin, size and dirty rectangle are in sketch units; each unit is `scale`
// by `scale` pixels of the bitmap (a whole number, so that a scroll by whole
// units moves whole pixels). A view on a scaled screen keeps its trace
// layers at the screen's resolution, rounded up; painters drawing through
// graphicsForPixelBuffer draw on it as on the view's image.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "draw/port/anti_aliased/graphics.h"
#include "draw/port/surface.h"
#include "draw/port/surface_pixel_ratio.h"

namespace trellion {

struct VQDPixelBuffer {
    // Pixel memory and the image over it; rows top-down, stride 4 x width.
    class BitmapWithPixels {
      public:
        // `ratio`: the device pixels a unit, for the painters (surface_pixel_ratio.h).
        BitmapWithPixels(int width, int height, int ratio = 1);
        ~BitmapWithPixels();
        BitmapWithPixels(const BitmapWithPixels&) = delete;
        BitmapWithPixels& operator=(const BitmapWithPixels&) = delete;

        bool isValid() const { return !image_.isNull(); }
        std::uint8_t* pixels() { return pixels_; }
        int stride() const { return image_.bytesPerLine(); }
        const QImage& image() const { return image_; }
        // The surface painters share; made on first use.
        const SurfaceRef& surface();

      private:
        std::uint8_t* pixels_ = nullptr;
        QImage image_;
        int ratio_ = 1;
        SurfaceRef surface_;
        std::unique_ptr<SurfacePixelRatio> surfaceRatio_;
    };

    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Bitmap pixels a unit across; set before the bitmap is made.
    std::int32_t scale = 1;
    // x, y, width, height in view coordinates; empty when width or height < 1.
    std::int32_t dirtyX = 0;
    std::int32_t dirtyY = 0;
    std::int32_t dirtyWidth = 0;
    std::int32_t dirtyHeight = 0;
    std::unique_ptr<BitmapWithPixels> bitmap;

    bool dirtyIsEmpty() const { return dirtyWidth < 1 || dirtyHeight < 1; }
};

void newPixelBitmap(std::unique_ptr<VQDPixelBuffer::BitmapWithPixels>* box, int width, int height,
                    int ratio = 1);
void clearPixelBufferRecord(VQDPixelBuffer* buffer);
void releasePixelBitmap(VQDPixelBuffer* buffer);
void clearPixelBuffer(VQDPixelBuffer* buffer);
// Rectangle as x, y, width, height.
void growPixelBufferDirtyRect(int x, int y, int width, int height, VQDPixelBuffer* buffer);
void coverPixelBufferRect(int left, int top, int right, int bottom, VQDPixelBuffer* buffer);
// Drops the bitmap and what it held when its scale is not `scale`, which
// the next cover gives it.
void setPixelBufferScale(VQDPixelBuffer* buffer, int scale);
void scrollPixelBuffer(VQDPixelBuffer* buffer, int dx, int dy);
// factor must be below 1.
void fadePixelBufferRect(VQDPixelBuffer* buffer, float factor);
// A graphics drawing in view coordinates on the buffer, or null.
std::unique_ptr<Graphics> graphicsForPixelBuffer(VQDPixelBuffer* buffer);
void drawPixelBufferRect(VQDPixelBuffer* buffer, Graphics* graphics, int x, int y, int width,
                         int height);

}  // namespace trellion
