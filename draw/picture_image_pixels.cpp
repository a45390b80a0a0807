#include "draw/picture_image_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "draw/gdi_objects.h"
#include "draw/image_table.h"
#include "draw/resource_image.h"

namespace trellion {

namespace {

constexpr float kSingleColourDistance = 15.0f;

constexpr std::array<const char*, kPictureIconCount> kPictureIconNames = {
    "duv_sketch", "duv_doc", "duv_folder", "param_flick_up", "param_flick_down"};

int brightness(QRgb p) {
    return std::max({qRed(p), qGreen(p), qBlue(p)});
}

}  // namespace

float pixelColorDistance(QRgb a, QRgb b) {
    const auto d = [](int x, int y) { return static_cast<float>(std::abs(x - y)); };
    const float dr = d(qRed(a), qRed(b));
    const float dg = d(qGreen(a), qGreen(b));
    const float db = d(qBlue(a), qBlue(b));
    const float weight =
        256.0f / static_cast<float>(qAlpha(a) + 1) + 256.0f / static_cast<float>(qAlpha(b) + 1);
    return std::sqrt(dr * dr + dg * dg + db * db) / weight;
}

bool findDominantPixel(const QImage& source, QRgb* out) {
    *out = 0;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QRgb choice = 0;
    int brightest = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            if (qAlpha(p) < qAlpha(choice)) {
                continue;
            }
            if (qAlpha(p) > qAlpha(choice) || brightness(p) > brightest) {
                choice = p;
                brightest = std::max(brightest, brightness(p));
            }
        }
    }
    if (choice == 0) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (pixelColorDistance(row[x], choice) > kSingleColourDistance) {
                return false;
            }
        }
    }
    *out = choice;
    return true;
}

bool setPictureImagePixels(ImageRecord* destination, const ImageRecord& source, ColorRef colour) {
    QImage pixels = source.image.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull() && !source.image.isNull()) {
        return false;
    }
    const QRgb rgb = qColorFromRef(colour).rgb() & 0xFFFFFF;
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (row[x] != 0) {
                row[x] = (row[x] & 0xFF000000) | rgb;
            }
        }
    }
    destination->width = source.width;
    destination->height = source.height;
    destination->data.clear();
    destination->image = std::move(pixels);
    return true;
}

bool pictureImageSingleColor(const ImageRecord& image, ColorRef* out) {
    QRgb choice = 0;
    if (!findDominantPixel(image.image, &choice)) {
        return false;
    }
    *out = makeColorRef(qRed(choice), qGreen(choice), qBlue(choice));
    return true;
}

bool loadPictureIcon(int index, ImageRecord* record) {
    if (index < 0 || index >= kPictureIconCount) {
        return false;
    }
    const std::unique_ptr<ResourceImage> icon = loadResourceImage(
        QStringLiteral("IDR_PICICONRES_") + QString::fromLatin1(kPictureIconNames[index]));
    if (icon == nullptr) {
        return false;
    }
    record->image = icon->image().convertToFormat(QImage::Format_ARGB32);
    record->width = static_cast<std::uint32_t>(record->image.width());
    record->height = static_cast<std::uint32_t>(record->image.height());
    record->data.clear();
    return true;
}

}  // namespace trellion
