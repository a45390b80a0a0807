// Premultiplied pixels of a view's image kept only where they hold anything:
// each row cut into segments, the runs of its pixels that are not clear
// (short clear gaps joined in), the rest dropped. A picture of lines over a
// dense sketch is clear in a third of its pixels even where every stretch of
// a tile's width holds something. They are stored band by band of
// kHeldBandRows rows: a band that holds nothing allocates nothing, and
// several workers keep bands at once, each writing only its own.
#pragma once

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace trellion {

inline constexpr int kHeldBandRows = 64;
// Clear pixels between two segments of a row, fewer than this, are kept in
// one segment with them: a segment costs as much as two pixels, and laying
// each is a call of its own, which on a dense picture cost the ticks more
// than the few pixels saved.
inline constexpr int kHeldGap = 5;
// The widest image whose segments can be kept.
inline constexpr int kHeldMostWidth = 0xFFFF;

// Pixels `left` to `right` - 1 of a row, at `at` among its band's pixels.
struct HeldSegment {
    std::uint32_t at = 0;
    std::uint16_t left = 0;
    std::uint16_t right = 0;
};

struct HeldBand {
    // Where each row's segments start in `segments`, and where the last ends;
    // empty for a band that holds nothing.
    std::vector<std::uint32_t> rows;
    std::vector<HeldSegment> segments;
    std::vector<std::uint32_t> pixels;
};

struct HeldSegments {
    std::vector<HeldBand> bands;
    bool empty() const { return bands.empty(); }
    std::size_t bytes() const;
    // The segments of row `y`, left to right.
    const HeldSegment* rowBegin(int y) const {
        const HeldBand& band = bands[static_cast<std::size_t>(y / kHeldBandRows)];
        return band.rows.empty() ? nullptr
                                 : band.segments.data() + band.rows[static_cast<std::size_t>(y % kHeldBandRows)];
    }
    const HeldSegment* rowEnd(int y) const {
        const HeldBand& band = bands[static_cast<std::size_t>(y / kHeldBandRows)];
        return band.rows.empty()
                   ? nullptr
                   : band.segments.data() + band.rows[static_cast<std::size_t>(y % kHeldBandRows) + 1];
    }
    // The first segment of row `y` that ends after pixel `x`.
    const HeldSegment* rowFrom(int y, int x) const {
        return std::upper_bound(rowBegin(y), rowEnd(y), x,
                                [](int at, const HeldSegment& s) { return at < s.right; });
    }
    // The pixels of `segment` of row `y`, the first its left one.
    const std::uint32_t* pixels(int y, const HeldSegment& segment) const {
        return bands[static_cast<std::size_t>(y / kHeldBandRows)].pixels.data() + segment.at;
    }
    std::uint32_t* pixels(int y, const HeldSegment& segment) {
        return bands[static_cast<std::size_t>(y / kHeldBandRows)].pixels.data() + segment.at;
    }
};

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

// Makes `held` ready for the segments of an image of `height` rows: nothing
// held yet.
void beginHeldSegments(HeldSegments& held, int height);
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

// Keeps the segments of rows `top` to `bottom` - 1 of `image` that hold
// anything; `top` and `bottom` bound whole bands but for the image's last
// row. With `clear`, they are cleared in the image once kept.
void keepHeldRows(HeldSegments& held, const ImageRows& image, int top, int bottom, bool clear,
                  SparePixels* spare);

}  // namespace trellion
