// A set of the small square tiles of an image, one flag a tile.
//
// A drag tick redraws the tiles its moving objects touch, not one rectangle
// around all of them: a point dragged with a far-off dependent would
// otherwise redraw everything between them.
#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>
#include <vector>

namespace trellion {

class TileGrid {
  public:
    static constexpr int kTileSize = 32;

    TileGrid() = default;
    explicit TileGrid(QSize imageSize);

    // Marks every tile the device rectangle touches, within the image.
    void mark(const QRect& device);
    void markAll();
    void clear();
    bool marked(int column, int row) const;
    void set(int column, int row, bool on);
    // The tiles both sets mark, or either marks, in place.
    void unite(const TileGrid& other);
    void intersect(const TileGrid& other);
    bool any() const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The pixels of a tile, cut to the image.
    QRect tileRect(int column, int row) const;
    // The marked tiles within `area`, cut to it.
    QRegion region(const QRect& area) const;

  private:
    QSize size_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<bool> flags_;
};

}  // namespace trellion
