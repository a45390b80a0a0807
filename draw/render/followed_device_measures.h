// What a device that draws nothing reports of itself: the size and
// resolutions of the device whose drawing it follows.
#pragma once

#include <QPaintDevice>
#include <QSize>
#include <optional>

namespace trellion {

struct FollowedDeviceMeasures {
    explicit FollowedDeviceMeasures(const QPaintDevice& like);

    // The answer for `metric`, or nothing where the base device answers.
    std::optional<int> answer(QPaintDevice::PaintDeviceMetric metric) const;

    QSize size;
    int dpiX;
    int dpiY;
    int physicalDpiX;
    int physicalDpiY;
};

}  // namespace trellion
