/*
 * Keeps one flag per tile of an image in a single row-major array and turns device rectangles into
 * marked tiles and marked tiles back into pixel regions. Rectangles are cut to the image before
 * they become tile indexes, so parts outside it mark nothing. Combining two grids goes flag by
 * flag and expects grids made for the same image size.
 */
#include "draw/tile_grid.h"

#include <algorithm>

namespace trellion {

// Sizes round up to whole tiles: 70 pixels give (70 + 31) / 32 = 3 columns. A negative size counts
// as 0 and gives no tiles.
TileGrid::TileGrid(QSize imageSize)
    : size_(imageSize),
      columns_((std::max(0, imageSize.width()) + kTileSize - 1) / kTileSize),
      rows_((std::max(0, imageSize.height()) + kTileSize - 1) / kTileSize),
      flags_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), false) {}

void TileGrid::mark(const QRect& device) {
    const QRect cut = device & QRect(QPoint(0, 0), size_);
    if (cut.isEmpty()) {
        return;
    }
    // QRect's right and bottom are the last pixels inside, so both loops include their end: pixels
    // 30 to 33 touch columns 0 and 1.
    for (int row = cut.top() / kTileSize; row <= cut.bottom() / kTileSize; ++row) {
        for (int column = cut.left() / kTileSize; column <= cut.right() / kTileSize; ++column) {
            set(column, row, true);
        }
    }
}

void TileGrid::markAll() {
    std::fill(flags_.begin(), flags_.end(), true);
}

void TileGrid::clear() {
    std::fill(flags_.begin(), flags_.end(), false);
}

bool TileGrid::marked(int column, int row) const {
    // Nothing checks the range here; a column outside its row would index a neighbouring row's
    // flag.
    return flags_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
}

void TileGrid::set(int column, int row, bool on) {
    flags_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column)] = on;
}

void TileGrid::unite(const TileGrid& other) {
    if (other.flags_.size() != flags_.size()) {
        // Without matching tiles, marking everything is the answer that loses no mark of either
        // grid.
        markAll();
        return;
    }
    for (std::size_t i = 0; i < flags_.size(); ++i) {
        flags_[i] = flags_[i] || other.flags_[i];
    }
}

void TileGrid::intersect(const TileGrid& other) {
    if (other.flags_.size() != flags_.size()) {
        // Here the marks stay as they are, since dropping any would need a tile to compare with.
        return;
    }
    for (std::size_t i = 0; i < flags_.size(); ++i) {
        flags_[i] = flags_[i] && other.flags_[i];
    }
}

bool TileGrid::any() const {
    return std::find(flags_.begin(), flags_.end(), true) != flags_.end();
}

QRect TileGrid::tileRect(int column, int row) const {
    return QRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize) &
           QRect(QPoint(0, 0), size_);
}

QRegion TileGrid::region(const QRect& area) const {
    const QRect cut = area & QRect(QPoint(0, 0), size_);
    QRegion marked;
    if (cut.isEmpty()) {
        return marked;
    }
    // Runs of marked tiles along each row, so the region stays a few rectangles.
    for (int row = cut.top() / kTileSize; row <= cut.bottom() / kTileSize; ++row) {
        int runStart = -1;
        const int last = cut.right() / kTileSize;
        // Runs one column past the last, where `on` is false, to close a run that reaches the
        // edge.
        for (int column = cut.left() / kTileSize; column <= last + 1; ++column) {
            const bool on = column <= last && this->marked(column, row);
            if (on && runStart < 0) {
                runStart = column;
            } else if (!on && runStart >= 0) {
                // The first and last tile span the run: columns 1 to 3 of row 0 give x 32 to 127,
                // before the cut.
                marked += tileRect(runStart, row).united(tileRect(column - 1, row)) & cut;
                runStart = -1;
            }
        }
    }
    return marked;
}

}  // namespace trellion
