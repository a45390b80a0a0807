/*
 * Turns encoded bytes into an image while holding its size under the pixel cap, checked once on
 * the announced size and again on the decoded one.
 */
#include "draw/pictures/images/image_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <climits>

namespace trellion {

bool imagePixelsFit(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) {
        return false;
    }
    const auto w = static_cast<std::uint64_t>(width) + 2;
    const auto h = static_cast<std::uint64_t>(height) + 2;
    // The cap is divided because w * h fits 64 bits for the largest sides let through, but four
    // times that would not. A square of 11583 passes and one of 11584 fails.
    return w * h <= kImagePixelBytesCap / 4;
}

QImage decodeImageBytes(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        return {};
    }
    // fromRawData does not copy, so `data` must stay valid until the read is done.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&buffer);
    const QSize announced = reader.size();
    if (announced.isValid() && !imagePixelsFit(announced.width(), announced.height())) {
        return {};
    }
    QImage image = reader.read();
    // Checked again because a format may announce no size, or another one than it decodes to.
    if (image.isNull() || !imagePixelsFit(image.width(), image.height())) {
        return {};
    }
    return image;
}

}  // namespace trellion
