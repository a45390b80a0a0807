/*
 * Walks a mesh's cells in index order and sends each run of defined cells in a row to a sink as
 * one triangle strip. StripWriter remembers whether a strip is open, and the loop closes it when a
 * row ends or an undefined cell comes. A run of n cells gives 2n + 2 vertices, so two cells give
 * six.
 */
#include "draw/backbuffer/mesh_strip_walk.h"

namespace trellion {

namespace {

struct Colour {
    std::uint8_t red, green, blue, alpha;
};

Colour colourOf(const PictureMeshCell& cell) {
    return {cell.red, cell.green, cell.blue, cell.alpha};
}

// Even rows store their corners top-left, top-right, bottom-right,
// bottom-left; odd rows bottom-left, bottom-right, top-right, top-left.
enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };

// The row's parity picks the stored order: TopLeft is index 0 in row 0 but index 3 in row 1. A
// wrong row number would therefore give the wrong corner.
Point16 corner(const PictureMeshCell& cell, int row, Corner which) {
    static constexpr int kOddRow[4] = {3, 2, 1, 0};
    return cell.corners[row % 2 == 0 ? which : kOddRow[which]];
}

class StripWriter {
  public:
    explicit StripWriter(StripSink& sink) : sink_(sink) {}

    bool open() const { return open_; }
    void begin() {
        sink_.beginStrip();
        open_ = true;
    }
    void end() {
        sink_.endStrip();
        open_ = false;
    }
    void add(Point16 at, Colour colour) {
        current_ = colour;
        sink_.vertex({static_cast<float>(at.x), static_cast<float>(at.y), colour.red, colour.green,
                      colour.blue, colour.alpha});
    }
    // The colour of the last vertex, which the final cell's right edge keeps.
    Colour current() const { return current_; }

  private:
    StripSink& sink_;
    bool open_ = false;
    Colour current_{0, 0, 0, 0};
};

}  // namespace

void walkMeshStrips(const PictureMesh& mesh, StripSink& sink) {
    if (mesh.cells == nullptr || mesh.count <= 0 || mesh.cols <= 0) {
        return;
    }
    // The colour at a cell's bottom edge: the cell below it when that one is
    // defined.
    const auto bottomColour = [&mesh](int index) {
        // With 3 columns and 5 cells, cell 1 takes its bottom colour from cell 4, while cell 2
        // would need cell 5 and uses its own.
        const int below = index + mesh.cols;
        const PictureMeshCell& own = mesh.cells[index];
        return below < mesh.count && mesh.cells[below].defined != 0 ? colourOf(mesh.cells[below])
                                                                    : colourOf(own);
    };
    StripWriter strip(sink);
    int column = 0;
    int row = 0;
    for (int i = 0; i < mesh.count; ++i) {
        const PictureMeshCell& cell = mesh.cells[i];
        // No strip is open at the first cell, so i - 1 is valid here.
        if (strip.open() && (column == 0 || cell.defined == 0)) {
            const int previous = i - 1;
            // At column 0 the row counter has already moved on, but the strip being closed lies in
            // the row before.
            const int previousRow = column == 0 ? row - 1 : row;
            const PictureMeshCell& last = mesh.cells[previous];
            strip.add(corner(last, previousRow, TopRight), colourOf(last));
            strip.add(corner(last, previousRow, BottomRight), bottomColour(previous));
            strip.end();
        }
        if (cell.defined != 0) {
            if (!strip.open()) {
                strip.begin();
            }
            strip.add(corner(cell, row, TopLeft), colourOf(cell));
            strip.add(corner(cell, row, BottomLeft), bottomColour(i));
        }
        if (++column == mesh.cols) {
            column = 0;
            ++row;
        }
    }
    // A strip still open means the last cell is defined, because an undefined one would have
    // closed it.
    if (strip.open()) {
        const int lastIndex = mesh.count - 1;
        // Computed from the index because the counter may have moved past a full row: 6 cells in 3
        // columns end in row 1, though the counter is 2.
        const int lastRow = (mesh.count - 1) / mesh.cols;
        const PictureMeshCell& last = mesh.cells[lastIndex];
        // The last vertex was this cell's bottom-left corner. No cell lies below the last one, so
        // this is the cell's own colour.
        const Colour colour = strip.current();
        strip.add(corner(last, lastRow, TopRight), colour);
        strip.add(corner(last, lastRow, BottomRight), colour);
        strip.end();
    }
}

}  // namespace trellion
