/*
 * Reads a picture as a graph y(x) by scanning its pixels once. The picture's horizontal extent in
 * the sketch sets the bins, then each opaque pixel is mapped through the placement into one bin,
 * which keeps the smallest y. The caller owns the value and flag arrays and gives their capacity.
 */
#include "actions/pictures/images/picture_values.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "actions/pictures/picture_data.h"
#include "actions/pictures/picture_kind.h"
#include "compute/compute_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/pictures/images/image_alpha_scan.h"
#include "draw/pictures/images/image_table.h"

namespace trellion {

bool samplePictureValues(const GObj* picture, PictureValueSampling* out) {
    if (out == nullptr || out->values == nullptr || out->defined == nullptr) {
        return false;
    }
    // Cleared before the picture is looked at, so a false return leaves no stale flags; firstX,
    // step and count are not written in that case.
    std::memset(out->defined, 0, static_cast<std::size_t>(std::max(out->capacity, 0)) *
                                     sizeof(std::int32_t));
    const ImageRecord* record = picture != nullptr && picture->defined
                                    ? pictureImageRecord(picture)
                                    : nullptr;
    if (record == nullptr || record->pixels().isNull()) {
        return false;
    }
    const QImage image = record->pixels().convertToFormat(QImage::Format_ARGB32);
    const PictureKindData& data = pictureData(picture);
    const PicturePlacement& placement = data.placement;
    double x0 = data.corners[0].x;
    double x1 = x0;
    for (const DPoint& corner : data.corners) {
        x0 = std::min(x0, corner.x);
        x1 = std::max(x1, corner.x);
    }
    const double span = x1 - x0;
    const DPoint p0 = applyPlacement(placement, {0, 0});
    const DPoint p1 = applyPlacement(placement, {1, 0});
    const DPoint p2 = applyPlacement(placement, {0, 1});
    // Takes the wider of a pixel's two sides as seen along x: in a picture turned by 90 degrees
    // the first side has no x extent and the second gives the width.
    const double pixelWidth = std::max(std::abs(p1.x - p0.x), std::abs(p2.x - p0.x));
    if (!(pixelWidth > 0) || !(span > 0)) {
        return false;
    }
    // A span of 100.5 with pixels 2 wide gives 50 bins with a step of 2.01. The limit is applied
    // as a double, before the cast, so a huge quotient cannot overflow the integer.
    const double binsWanted = std::trunc(span / pixelWidth);
    const auto bins = static_cast<std::int32_t>(std::min<double>(binsWanted, out->capacity));
    if (bins < 2) {
        return false;
    }
    out->firstX = x0;
    out->step = span / bins;
    out->count = bins;
    for (int r = 0; r < image.height(); ++r) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(r));
        for (int c = 0; c < image.width(); ++c) {
            if (qAlpha(row[c]) < kOpaqueAlpha) {
                continue;
            }
            const DPoint at = applyPlacement(placement, {c + 0.5, r + 0.5});
            auto bin = static_cast<std::int32_t>(bins * (at.x - x0) / span);
            // A pixel centre at the far right edge would compute to bin number `bins`, one past
            // the end.
            bin = std::clamp(bin, 0, bins - 1);
            if (out->defined[bin] == 0 || at.y < out->values[bin]) {
                out->values[bin] = at.y;
                out->defined[bin] = 1;
            }
        }
    }
    return true;
}

}  // namespace trellion
