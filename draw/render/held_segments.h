// Premultiplied pixels of a view's image kept segment by segment: the rows
// cut into segments as wide as a tile, and only those that hold anything.
// They are stored band by band of kHeldBandRows rows: a band that holds
// nothing allocates nothing, and several workers keep bands at once, each
// writing only its own.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace trellion {

inline constexpr int kHeldSegmentWidth = 32;
inline constexpr int kHeldBandRows = 64;

struct HeldSegments {
    // A segment's place among its band's pixels (row by row, a row's
    // segments from the left), -1 for one that holds nothing.
    std::vector<std::int32_t> places;
    std::vector<std::vector<std::uint32_t>> bands;
    // Segments a row.
    int wide = 0;
    bool empty() const { return places.empty(); }
    std::size_t bytes() const;
};

// The pixels of segment `segment` of `held`, which holds it.
inline const std::uint32_t* segmentPixels(const HeldSegments& held, std::size_t segment) {
    const std::size_t band = segment / static_cast<std::size_t>(held.wide) / kHeldBandRows;
    return held.bands[band].data() +
           static_cast<std::size_t>(held.places[segment]) * kHeldSegmentWidth;
}
inline std::uint32_t* segmentPixels(HeldSegments& held, std::size_t segment) {
    const std::size_t band = segment / static_cast<std::size_t>(held.wide) / kHeldBandRows;
    return held.bands[band].data() +
           static_cast<std::size_t>(held.places[segment]) * kHeldSegmentWidth;
}

// Pixel storage of an earlier making, drawn over rather than allocated
// again: a fresh allocation costs more in the system's page faults than
// filling it. Shared by the workers that keep bands.
class SparePixels {
  public:
    void give(std::vector<std::uint32_t> pixels);
    void give(HeldSegments& held);
    // The storage that holds `size` pixels with the least to spare, or the
    // largest when none does; empty.
    std::vector<std::uint32_t> take(std::size_t size);

  private:
    std::mutex lock_;
    std::vector<std::vector<std::uint32_t>> pixels_;
};

// Makes `held` ready for the segments of an image of `height` rows, `wide`
// segments a row: nothing held yet.
void beginHeldSegments(HeldSegments& held, int wide, int height);
// Pixels of an image as several workers may read and write them at once:
// through its bits, not its painter-side calls, which count detaches.
struct ImageRows {
    explicit ImageRows(QImage& image)
        : bits(image.bits()), bytesPerLine(image.bytesPerLine()), width(image.width()) {}
    std::uint32_t* row(int y) const {
        return reinterpret_cast<std::uint32_t*>(bits + static_cast<qsizetype>(y) * bytesPerLine);
    }
    uchar* bits;
    qsizetype bytesPerLine;
    int width;
};

// Keeps the segments of rows `top` to `bottom` - 1 of `image` that `marks`
// flags (a byte a segment, a row after another), the parts of edge segments
// beyond the image clear; `top` and `bottom` bound whole bands but for the
// image's last row. With `clear`, they are cleared in the image once kept.
void keepHeldRows(HeldSegments& held, const ImageRows& image,
                  const std::vector<std::uint8_t>& marks, int top, int bottom, bool clear,
                  SparePixels* spare);

}  // namespace trellion
