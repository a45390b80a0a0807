/*
 * Answers paint device metrics from measures copied once at construction out of the followed
 * device, so later changes to that device do not show here.
 */
#include "draw/render/followed_device_measures.h"

#include <climits>

namespace trellion {

FollowedDeviceMeasures::FollowedDeviceMeasures(const QPaintDevice& like)
    : size(like.width(), like.height()),
      dpiX(like.logicalDpiX()),
      dpiY(like.logicalDpiY()),
      physicalDpiX(like.physicalDpiX()),
      physicalDpiY(like.physicalDpiY()) {}

std::optional<int> FollowedDeviceMeasures::answer(QPaintDevice::PaintDeviceMetric metric) const {
    switch (metric) {
        case QPaintDevice::PdmWidth:
            return size.width();
        case QPaintDevice::PdmHeight:
            return size.height();
        case QPaintDevice::PdmWidthMM:
            // Dots over dots per inch gives inches, times 25.4 millimetres: 960 dots at 96 dpi
            // report 254 mm.
            return qRound(size.width() * 25.4 / dpiX);
        case QPaintDevice::PdmHeightMM:
            return qRound(size.height() * 25.4 / dpiY);
        case QPaintDevice::PdmNumColors:
            // A 32-bit depth has more colours than an int can count, so the largest int stands for
            // them.
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDpiX:
            return dpiX;
        case QPaintDevice::PdmDpiY:
            return dpiY;
        case QPaintDevice::PdmPhysicalDpiX:
            return physicalDpiX;
        case QPaintDevice::PdmPhysicalDpiY:
            return physicalDpiY;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        // This metric is the ratio multiplied by Qt's fixed scale, so the bare scale means a ratio
        // of 1.
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return std::nullopt;
}

}  // namespace trellion
