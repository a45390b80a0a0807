// A memory image's whole bitmap (border included) held for reading as 32-bit
// ARGB, for as long as the lock lives. Worker jobs read pixels through it
// while their owner waits; nothing here takes a lock of its own.
#pragma once

#include <QImage>

#include <cstdint>

#include "core/result_codes.h"

namespace trellion {

class MemoryImage;

class LockedImageBits {
  public:
    // Throws kErrNotSupported when the image has no pixels to lock.
    explicit LockedImageBits(const MemoryImage& image);
    LockedImageBits(const LockedImageBits&) = delete;
    LockedImageBits& operator=(const LockedImageBits&) = delete;

    const MemoryImage& image() const { return image_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Bytes from one stored row to the next; negative for bottom-up storage.
    qsizetype stride() const { return stride_; }
    QImage::Format format() const { return QImage::Format_ARGB32; }
    const std::uint8_t* firstRow() const { return firstRow_; }

    // Row y counted from the top of the bitmap, whichever way it is stored.
    const std::uint32_t* row(int y) const;

  private:
    const MemoryImage& image_;
    // Keeps the pixels alive and unchanged while they are read.
    QImage held_;
    int width_ = 0;
    int height_ = 0;
    qsizetype stride_ = 0;
    const std::uint8_t* firstRow_ = nullptr;
};

}  // namespace trellion
