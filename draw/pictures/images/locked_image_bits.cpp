/*
 * Pins a memory image's bordered bitmap as 32-bit ARGB and hands out pointers into it, throwing
 * from the constructor if no such bitmap can be had.
 */
#include "draw/pictures/images/locked_image_bits.h"

#include "core/result_codes.h"
#include "draw/pictures/images/memory_image.h"

namespace trellion {

LockedImageBits::LockedImageBits(const MemoryImage& image) : image_(image) {
    const QImage& bitmap = image.bitmap();
    if (bitmap.isNull()) {
        throw kErrNotSupported;
    }
    // A bitmap already in ARGB32 is shared through QImage's reference count rather than copied;
    // other formats cost a converted copy.
    held_ = bitmap.format() == QImage::Format_ARGB32 ? bitmap
                                                      : bitmap.convertToFormat(QImage::Format_ARGB32);
    if (held_.isNull()) {
        throw kErrNotSupported;
    }
    width_ = held_.width();
    height_ = held_.height();
    stride_ = held_.bytesPerLine();
    firstRow_ = held_.constBits();
}

const std::uint32_t* LockedImageBits::row(int y) const {
    const qsizetype step = stride_ < 0 ? -stride_ : stride_;
    const qsizetype index = stride_ > 0 ? y : height_ - y - 1;
    return reinterpret_cast<const std::uint32_t*>(firstRow_ + index * step);
}

}  // namespace trellion
