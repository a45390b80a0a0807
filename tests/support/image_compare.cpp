/*
 * Counts the pixels two images differ in, channel by channel against a tolerance, and loads the
 * stored image to compare with, which an environment switch first replaces by the new one.
 */
#include "support/image_compare.h"

#include <algorithm>
#include <cstdlib>

namespace trellion::testing {

int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    if (a.size() != b.size()) {
        // One more than the pixels of `a`, so no tolerance hides a size mismatch: 10 × 10 against
        // another size gives 101.
        return a.width() * a.height() + 1;
    }
    // A common format makes the channels comparable whatever format each image came in.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            const int d =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            count += d > tolerance;
        }
    }
    return count;
}

QImage referenceImage(const QString& relativePath, const QImage& image) {
    const char* sourceDir = std::getenv("TRELLION_SOURCE_DIR");
    if (sourceDir == nullptr) {
        return {};
    }
    const QString path = QString::fromUtf8(sourceDir) + "/" + relativePath;
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        image.save(path, "PNG");
    }
    return QImage(path);
}

}  // namespace trellion::testing
