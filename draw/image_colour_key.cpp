/*
 * Makes the pixels near a key colour transparent in an image that has no transparency yet. Both
 * public overloads share one path: check for transparency, convert to 32-bit ARGB, then key out
 * row by row.
 */
#include "draw/image_colour_key.h"

#include "draw/gdi_objects.h"
#include "draw/image_table.h"

namespace trellion {

namespace {

// Drops alpha and the low three bits of each channel, so values match in steps of eight: a key
// channel of 0xFF takes 0xF8 to 0xFF, but 0xF7 stays.
constexpr QRgb kKeyMask = 0xF8F8F8;

// The number of pixels that went transparent.
int keyOut(std::uint32_t key, QImage* image) {
    const QRgb wanted = qColorFromRef(key).rgb() & kKeyMask;
    int changed = 0;
    for (int y = 0; y < image->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x) {
            if ((row[x] & kKeyMask) == wanted) {
                // Only alpha is cleared: 0xFFFFFFFF becomes 0x00FFFFFF.
                row[x] &= 0x00FFFFFF;
                ++changed;
            }
        }
    }
    return changed;
}

int applyKey(std::uint32_t key, QImage* image, int* changed) {
    *changed = 0;
    // Once a key has made pixels transparent, a second call stops here.
    if (imageHasTransparency(*image)) {
        return 1;
    }
    // keyOut reads each row as QRgb values, which needs this format.
    if (image->format() != QImage::Format_ARGB32) {
        *image = image->convertToFormat(QImage::Format_ARGB32);
    }
    *changed = keyOut(key, image);
    return 0;
}

}  // namespace

bool imageHasTransparency(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return false;
    }
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) < 255) {
                return true;
            }
        }
    }
    return false;
}

int applyTransparentColorKey(std::uint32_t key, QImage* image) {
    int changed = 0;
    return applyKey(key, image, &changed);
}

int applyTransparentColorKey(std::uint32_t key, ImageRecord* record) {
    int changed = 0;
    const int result = applyKey(key, &record->image, &changed);
    if (changed > 0) {
        record->data.clear();
    }
    return result;
}

}  // namespace trellion
