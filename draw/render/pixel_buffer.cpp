/*
 * Keeps a premultiplied 32-bit bitmap over a movable rectangle of unit coordinates, with `scale`
 * pixels to a unit. Covering a rectangle replaces the bitmap when the present area is too small
 * and carries over the old pixels that still fall inside. The dirty rectangle bounds what fading
 * and drawing out touch, and it grows only by its own call, so content painted without reporting
 * it there is neither faded nor shown. Origin and dirty rectangle are in units, the bitmap in
 * pixels, so fading and drawing subtract the origin and then multiply by the scale.
 */
#include "draw/render/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/memory/memory_reserve.h"

namespace trellion {

// Leaves the bitmap without pixels or image when a side is below 1 or the allocation fails;
// newPixelBitmap checks for this through isValid.
VQDPixelBuffer::BitmapWithPixels::BitmapWithPixels(int width, int height, int ratio)
    : ratio_(ratio) {
    if (width < 1 || height < 1) {
        return;
    }
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    auto* memory =
        static_cast<std::uint8_t*>(allocWithReserve(bytes, kAllocZero | kAllocNoReserve));
    if (memory == nullptr) {
        return;
    }
    pixels_ = memory;
    // The image wraps the memory without copying or owning it, so writes through the pixel pointer
    // show in the image, and the memory must outlive it.
    image_ = QImage(memory, width, height, width * 4, QImage::Format_ARGB32_Premultiplied);
}

VQDPixelBuffer::BitmapWithPixels::~BitmapWithPixels() {
    // Painters end before the memory under them goes; a graphics that
    // outlives the bitmap draws nothing.
    surfaceRatio_.reset();
    if (surface_) {
        surface_->forgetImage();
    }
    image_ = QImage();
    freeWithReserve(pixels_);
}

// Made on first request and shared afterwards, so a bitmap that is only copied or faded never gets
// a surface. The surface points at the image member, which is why the destructor makes it forget
// that image.
const SurfaceRef& VQDPixelBuffer::BitmapWithPixels::surface() {
    if (!surface_) {
        surface_ = std::make_shared<Surface>(&image_);
        surfaceRatio_ = std::make_unique<SurfacePixelRatio>(surface_.get(), ratio_);
    }
    return surface_;
}

void newPixelBitmap(std::unique_ptr<VQDPixelBuffer::BitmapWithPixels>* box, int width, int height,
                    int ratio) {
    // The old bitmap goes before the new one is allocated, so the two never take memory together,
    // and a failure leaves the box empty.
    box->reset();
    auto bitmap = std::make_unique<VQDPixelBuffer::BitmapWithPixels>(width, height, ratio);
    if (bitmap->isValid()) {
        *box = std::move(bitmap);
    }
}

void clearPixelBufferRecord(VQDPixelBuffer* buffer) {
    *buffer = VQDPixelBuffer{};
}

void releasePixelBitmap(VQDPixelBuffer* buffer) {
    buffer->bitmap.reset();
}

void clearPixelBuffer(VQDPixelBuffer* buffer) {
    if (!buffer->bitmap) {
        return;
    }
    std::memset(buffer->bitmap->pixels(), 0,
                std::size_t(buffer->bitmap->stride()) * buffer->bitmap->image().height());
    // A zero size alone marks the dirty rectangle empty; its position keeps the old values.
    buffer->dirtyWidth = 0;
    buffer->dirtyHeight = 0;
}

void growPixelBufferDirtyRect(int x, int y, int width, int height, VQDPixelBuffer* buffer) {
    if (width < 1 || height < 1) {
        return;
    }
    // An empty rectangle may still carry a stale position, so it is replaced rather than merged.
    if (buffer->dirtyIsEmpty()) {
        buffer->dirtyX = x;
        buffer->dirtyY = y;
        buffer->dirtyWidth = width;
        buffer->dirtyHeight = height;
        return;
    }
    // The result is the bounding box: columns 0 to 10 joined with 20 to 30 give 0 to 30, gap
    // included.
    const int left = std::min(x, buffer->dirtyX);
    const int top = std::min(y, buffer->dirtyY);
    const int right = std::max(x + width, buffer->dirtyX + buffer->dirtyWidth);
    const int bottom = std::max(y + height, buffer->dirtyY + buffer->dirtyHeight);
    buffer->dirtyX = left;
    buffer->dirtyY = top;
    buffer->dirtyWidth = right - left;
    buffer->dirtyHeight = bottom - top;
}

void coverPixelBufferRect(int left, int top, int right, int bottom, VQDPixelBuffer* buffer) {
    const int areaRight = buffer->originX + buffer->width;
    const int areaBottom = buffer->originY + buffer->height;
    if (left >= buffer->originX && top >= buffer->originY && right <= areaRight &&
        bottom <= areaBottom) {
        return;
    }
    const int unionLeft = std::min(left, buffer->originX);
    const int unionTop = std::min(top, buffer->originY);
    const int unionRight = std::max(right, areaRight);
    const int unionBottom = std::max(bottom, areaBottom);
    // Growing to the union only when one range holds the other on each axis
    // keeps a buffer from spanning two far-apart rectangles.
    const bool nested = unionRight - unionLeft == std::max(right - left, buffer->width) &&
                        unionBottom - unionTop == std::max(bottom - top, buffer->height);
    std::unique_ptr<VQDPixelBuffer::BitmapWithPixels> fresh;
    int newLeft = left;
    int newTop = top;
    int newWidth = right - left;
    int newHeight = bottom - top;
    const int scale = std::max(buffer->scale, 1);
    if (buffer->bitmap && nested) {
        newPixelBitmap(&fresh, (unionRight - unionLeft) * scale, (unionBottom - unionTop) * scale, scale);
        if (fresh) {
            newLeft = unionLeft;
            newTop = unionTop;
            newWidth = unionRight - unionLeft;
            newHeight = unionBottom - unionTop;
        }
    }
    // Reached when the rectangles are not nested, when there was no bitmap, or when the union
    // could not be allocated: the request alone is tried.
    if (!fresh) {
        newPixelBitmap(&fresh, newWidth * scale, newHeight * scale, scale);
    }
    // On failure the old bitmap and its area stay as they were, so a caller cannot assume the
    // rectangle is covered.
    if (!fresh) {
        return;
    }
    if (buffer->bitmap) {
        QPainter painter(const_cast<QImage*>(&fresh->image()));
        // Source mode copies the pixels, alpha included, instead of blending them. The painter's
        // scope ends before the bitmap is moved into the buffer.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint((buffer->originX - newLeft) * scale, (buffer->originY - newTop) * scale),
                          buffer->bitmap->image());
    }
    buffer->bitmap = std::move(fresh);
    buffer->originX = newLeft;
    buffer->originY = newTop;
    buffer->width = newWidth;
    buffer->height = newHeight;
}

void setPixelBufferScale(VQDPixelBuffer* buffer, int scale) {
    scale = std::max(scale, 1);
    if (buffer->scale == scale) {
        return;
    }
    // Pixels made at another scale do not fit the new layout, so they are dropped. The zeroed area
    // makes the next covering call allocate afresh.
    buffer->bitmap.reset();
    buffer->originX = 0;
    buffer->originY = 0;
    buffer->width = 0;
    buffer->height = 0;
    buffer->dirtyWidth = 0;
    buffer->dirtyHeight = 0;
    buffer->scale = scale;
}

void scrollPixelBuffer(VQDPixelBuffer* buffer, int units, int unitsDown) {
    if (buffer->bitmap && std::abs(units) < buffer->width && std::abs(unitsDown) < buffer->height) {
        const int scale = std::max(buffer->scale, 1);
        const int dx = units * scale;
        const int dy = unitsDown * scale;
        std::uint8_t* bytes = buffer->bitmap->pixels();
        const std::ptrdiff_t stride = buffer->bitmap->stride();
        const std::ptrdiff_t total = stride * buffer->bitmap->image().height();
        // Both directions become one byte offset. With a stride of 400, 2 pixels across and 1 row
        // down give 408, so pixel (2, 1) lands at (0, 0). The ranges overlap, hence memmove, and
        // the end left uncovered is zeroed.
        const std::ptrdiff_t shift = dy * stride + 4 * std::ptrdiff_t(dx);
        if (shift > 0) {
            std::memmove(bytes, bytes + shift, std::size_t(total - shift));
            std::memset(bytes + total - shift, 0, std::size_t(shift));
        } else if (shift < 0) {
            std::memmove(bytes - shift, bytes, std::size_t(total + shift));
            std::memset(bytes, 0, std::size_t(-shift));
        }
        if (dx != 0) {
            // The block move carried pixels across row ends; those columns
            // are uncovered.
            const std::size_t columnBytes = std::size_t(std::abs(dx)) * 4;
            const std::ptrdiff_t start = dx > 0 ? stride - std::ptrdiff_t(columnBytes) : 0;
            for (int row = 0; row < buffer->bitmap->image().height(); ++row) {
                std::memset(bytes + row * stride + start, 0, columnBytes);
            }
        }
    }
    // The dirty rectangle is not shifted, because it is in the same coordinates as the origin and
    // the content keeps its place in them.
    buffer->originX += units;
    buffer->originY += unitsDown;
}

void fadePixelBufferRect(VQDPixelBuffer* buffer, float factor) {
    if (!buffer->bitmap || buffer->dirtyIsEmpty()) {
        return;
    }
    const int scale = std::max(buffer->scale, 1);
    // Clips the dirty rectangle to the buffer's area, since it may extend beyond it and the loop
    // below writes raw memory.
    const int left = (std::max(buffer->dirtyX, buffer->originX) - buffer->originX) * scale;
    const int top = (std::max(buffer->dirtyY, buffer->originY) - buffer->originY) * scale;
    const int right =
        (std::min(buffer->dirtyX + buffer->dirtyWidth, buffer->originX + buffer->width) -
         buffer->originX) * scale;
    const int bottom =
        (std::min(buffer->dirtyY + buffer->dirtyHeight, buffer->originY + buffer->height) -
         buffer->originY) * scale;
    if (right <= left || bottom <= top) {
        return;
    }
    // Fixed point in 256ths: a factor of 0.5 becomes 128 and takes a byte of 200 to 100. The shift
    // rounds down, so repeated fading does reach zero. Scaling colour and alpha alike keeps the
    // pixels premultiplied.
    const auto f = static_cast<std::uint8_t>(static_cast<int>(factor * 256));
    const int stride = buffer->bitmap->stride();
    for (int row = top; row < bottom; ++row) {
        std::uint8_t* byte = buffer->bitmap->pixels() + row * stride + left * 4;
        std::uint8_t* end = byte + (right - left) * 4;
        // Zero stays zero under the scaling, so every byte takes the same
        // arithmetic and the loop vectorises.
        for (; byte != end; ++byte) {
            *byte = static_cast<std::uint8_t>((*byte * f) >> 8);
        }
    }
}

// Returns null without a bitmap, and passes on a null from the surface, so callers must check. The
// scale and origin let them draw in the buffer's unit coordinates.
std::unique_ptr<Graphics> graphicsForPixelBuffer(VQDPixelBuffer* buffer) {
    if (!buffer->bitmap) {
        return nullptr;
    }
    std::unique_ptr<Graphics> graphics = Graphics::onSurface(buffer->bitmap->surface());
    if (graphics) {
        graphics->scaleTransform(buffer->scale, buffer->scale);
        graphics->translateTransform(-buffer->originX, -buffer->originY);
    }
    return graphics;
}

void drawPixelBufferRect(VQDPixelBuffer* buffer, Graphics* graphics, int x, int y, int width,
                         int height) {
    if (!buffer->bitmap || graphics == nullptr || buffer->dirtyIsEmpty()) {
        return;
    }
    // Only the part common to the request, the buffer's area and the dirty rectangle is drawn.
    const int left = std::max({x, buffer->originX, buffer->dirtyX});
    const int top = std::max({y, buffer->originY, buffer->dirtyY});
    const int right =
        std::min({x + width, buffer->originX + buffer->width, buffer->dirtyX + buffer->dirtyWidth});
    const int bottom = std::min(
        {y + height, buffer->originY + buffer->height, buffer->dirtyY + buffer->dirtyHeight});
    if (right <= left || bottom <= top) {
        return;
    }
    const int scale = std::max(buffer->scale, 1);
    if (scale == 1) {
        graphics->drawImage(
            QPointF(left, top), buffer->bitmap->image(),
            QRect(left - buffer->originX, top - buffer->originY, right - left, bottom - top));
        return;
    }
    // Pixel for device pixel where the target has as many a unit.
    const int saved = graphics->save();
    // Shrinking the target's units cancels the enlarged coordinates: at scale 2, a left of 10 is
    // drawn at 20 and lands at 10 again, while the source rectangle counts bitmap pixels.
    graphics->scaleTransform(1.0 / scale, 1.0 / scale);
    graphics->drawImage(QPointF(left * scale, top * scale), buffer->bitmap->image(),
                        QRect((left - buffer->originX) * scale, (top - buffer->originY) * scale,
                              (right - left) * scale, (bottom - top) * scale));
    graphics->restore(saved);
}

}  // namespace trellion
