// Rectangles of device pixels, as left, top, right and bottom, the right
// and bottom edges left out.
#pragma once

#include <QRect>
#include <algorithm>
#include <cstdint>

namespace trellion {

struct DeviceRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;

    bool isEmpty() const { return right <= left || bottom <= top; }
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
};

inline DeviceRect intersected(const DeviceRect& a, const DeviceRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace trellion
