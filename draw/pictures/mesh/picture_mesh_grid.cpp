/*
 * Draws lines across a mesh by joining points interpolated on its cells' edges.
 * drawPictureSampleGrid picks the rows, columns and fractions, and GridLines walks the cells of
 * each line, gathering points until a gap or the end makes it draw them. One point buffer serves
 * all the lines, so each walk has to end with a flush or its points would run into the next line.
 */
#include "draw/pictures/mesh/picture_mesh_grid.h"

#include <QPointF>
#include <vector>

#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion {

namespace {

// A cell's corners in grid terms, whatever order its row stores them in.
struct CellCorners {
    QPointF topLeft, topRight, bottomRight, bottomLeft;
};

QPointF toPoint(Point16 p) {
    return QPointF(p.x, p.y);
}

// Undoes the reversed storage of odd rows, so that a column line keeps to the same side of the
// cells from one row to the next.
CellCorners cornersOf(const PictureMeshCell& cell, int row) {
    const Point16* c = cell.corners;
    if (row % 2 == 0) {
        return {toPoint(c[0]), toPoint(c[1]), toPoint(c[2]), toPoint(c[3])};
    }
    return {toPoint(c[3]), toPoint(c[2]), toPoint(c[1]), toPoint(c[0])};
}

QPointF between(QPointF a, QPointF b, double f) {
    return a + f * (b - a);
}

class GridLines {
  public:
    GridLines(GdiplusModeScope* scope, const QPen& pen, const PictureMesh& mesh)
        : scope_(scope), pen_(pen), mesh_(mesh) {}

    // Along row r at fraction f between its top and bottom edges.
    void row(int r, double f) {
        for (int j = 0; j < mesh_.cols; ++j) {
            addCell(r, j, [f](const CellCorners& k, bool first, std::vector<QPointF>& out) {
                // The first cell of a run gives its near edge as well as its far one, later cells
                // just the far one: three cells in a run make four points.
                if (first) {
                    out.push_back(between(k.topLeft, k.bottomLeft, f));
                }
                out.push_back(between(k.topRight, k.bottomRight, f));
            });
        }
        flush();
    }

    // Down column j at fraction f between its left and right edges.
    void column(int j, double f) {
        for (int r = 0; r < mesh_.rows; ++r) {
            addCell(r, j, [f](const CellCorners& k, bool first, std::vector<QPointF>& out) {
                if (first) {
                    out.push_back(between(k.topLeft, k.topRight, f));
                }
                out.push_back(between(k.bottomLeft, k.bottomRight, f));
            });
        }
        flush();
    }

  private:
    template <typename Add>
    void addCell(int r, int j, Add add) {
        // With 4 columns, cell (2, 1) has index 9. The test against count matters because cols
        // times rows may exceed the cells there are.
        const int index = r * mesh_.cols + j;
        if (index >= mesh_.count || mesh_.cells[index].defined == 0) {
            flush();
            return;
        }
        add(cornersOf(mesh_.cells[index], r), points_.empty(), points_);
    }

    void flush() {
        if (points_.size() >= 2) {
            drawLinesF(points_.data(), static_cast<int>(points_.size()), scope_, pen_);
        }
        points_.clear();
    }

    GdiplusModeScope* scope_;
    const QPen& pen_;
    const PictureMesh& mesh_;
    std::vector<QPointF> points_;
};

}  // namespace

void drawPictureSampleGrid(GdiplusModeScope* scope, const QPen& pen, const PictureMesh& mesh,
                           bool innerLines) {
    if (mesh.cells == nullptr || mesh.cols <= 0 || mesh.rows <= 0) {
        return;
    }
    GridLines lines(scope, pen, mesh);
    const int lastRow = mesh.rows - 1;
    const int lastColumn = mesh.cols - 1;
    lines.row(0, 0.0);
    lines.row(lastRow, 1.0);
    lines.column(0, 0.0);
    lines.column(lastColumn, 1.0);
    if (!innerLines || mesh.rows <= 2) {
        return;
    }
    // The fraction places the line inside the chosen cell. With 9 rows lastRow is 8, so the half
    // line runs through row 4 at 0.5, which is 4.5 rows down, and the quarter lines below through
    // row 2 at 0.25 and row 6 at 0.75.
    lines.row(lastRow / 2, 0.5);
    lines.column(lastColumn / 2, 0.5);
    if (mesh.rows > 5) {
        lines.row(lastRow / 4, 0.25);
        lines.row(static_cast<int>(lastRow * 0.75), 0.75);
        lines.column(lastColumn / 4, 0.25);
        lines.column(static_cast<int>(lastColumn * 0.75), 0.75);
    }
}

}  // namespace trellion
