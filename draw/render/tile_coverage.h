// Which small square tiles of a view a drawing touches, read from the shapes
// it paints rather than from their pixels.
//
// A drag tick repaints only the tiles whose pixels can differ from the last
// tick. A moving shape changes pixels near its outline (its strokes, the
// edges of its fills, its text and images): those tiles are "crossed". A
// tile that no outline crosses lies wholly inside or wholly outside each
// fill, so its pixels stay as they were while it lies inside the same fills
// of the same colours: every tile keeps a fingerprint of the fills it lies
// inside. Both are conservative: a tile is marked whenever it may be touched.
//
// The recorder is a paint device: whatever draws through a painter on it
// (device contexts, graphics, text) is measured, and nothing is rasterised.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/render/followed_device_measures.h"

namespace trellion {

// Tiles of `size` pixels over an image, row by row from its top-left pixel.
struct TileGrid {
    int size = 32;
    int columns = 0;
    int rows = 0;

    static TileGrid over(QSize image, int size);
    int count() const { return columns * rows; }
    QRect tileRect(int column, int row) const { return {column * size, row * size, size, size}; }
    bool operator==(const TileGrid&) const = default;
};

struct TileMarks {
    TileGrid grid;
    std::vector<std::uint8_t> crossed;
    // Per tile, what the fills wholly covering it are; 0 when none does.
    std::vector<std::uint64_t> inside;

    void reset(const TileGrid& over);
    // The tiles whose pixels may differ between a drawing marked `a` and one
    // marked `b` on the same grid, added to `into` (one byte a tile).
    static void differing(const TileMarks& a, const TileMarks& b, std::vector<std::uint8_t>& into);
};

// The tiles set in `tiles` as rectangles of device pixels: the runs of each
// row, bridging gaps of at most `gap` tiles, with equal runs of the rows that
// follow joined to them.
std::vector<QRect> tileRectangles(const TileGrid& grid, const std::vector<std::uint8_t>& tiles,
                                  int gap);

class TileCoverageEngine;

// A paint device as large as the view's image, with its resolution, that
// marks the tiles what is painted on it touches.
class TileCoverageDevice : public QPaintDevice {
  public:
    // `like` gives the size and resolution: text is laid out as on it.
    TileCoverageDevice(const QPaintDevice& like, int tileSize);
    ~TileCoverageDevice() override;
    TileCoverageDevice(const TileCoverageDevice&) = delete;
    TileCoverageDevice& operator=(const TileCoverageDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // Starts over with nothing marked.
    void clear();
    const TileMarks& marks() const;
    TileMarks takeMarks();

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    FollowedDeviceMeasures measures_;
    std::unique_ptr<TileCoverageEngine> engine_;
};

}  // namespace trellion
