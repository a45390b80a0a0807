// Picture meshes for the back-buffer tests and benchmarks: a grid of
// rows × cols cells whose grid points a function places and whose colours a
// function gives, each row's corners in the order its parity stores them.
#pragma once

#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion::testing {

struct CellColour {
    std::uint8_t red, green, blue, alpha;
};

struct FixtureMesh {
    std::vector<PictureMeshCell> cells;
    int cols = 0;
    int rows = 0;
    PictureMesh mesh() const { return {cells.data(), static_cast<int>(cells.size()), cols, rows}; }
    // The bounds of the defined cells' corners, right and bottom included.
    QRect bounds() const {
        int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
        for (const PictureMeshCell& cell : cells) {
            if (cell.defined == 0) {
                continue;
            }
            for (const Point16& p : cell.corners) {
                left = std::min<int>(left, p.x);
                top = std::min<int>(top, p.y);
                right = std::max<int>(right, p.x);
                bottom = std::max<int>(bottom, p.y);
            }
        }
        return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }
};

// `place` maps grid point (u, v) in [0, 1]² to view coordinates; `colour`
// gives cell (r, j) its colour.
inline FixtureMesh fixtureMesh(int rows, int cols,
                               const std::function<QPointF(double, double)>& place,
                               const std::function<CellColour(int, int)>& colour) {
    FixtureMesh m;
    m.rows = rows;
    m.cols = cols;
    const auto at = [&](int r, int j) {
        const QPointF p = place(static_cast<double>(j) / cols, static_cast<double>(r) / rows);
        return Point16{static_cast<std::int16_t>(std::lround(p.x())),
                       static_cast<std::int16_t>(std::lround(p.y()))};
    };
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < cols; ++j) {
            PictureMeshCell cell;
            cell.defined = 1;
            const Point16 tl = at(r, j), tr = at(r, j + 1), br = at(r + 1, j + 1),
                          bl = at(r + 1, j);
            const Point16 even[4] = {tl, tr, br, bl};
            const Point16 odd[4] = {bl, br, tr, tl};
            std::copy_n(r % 2 == 0 ? even : odd, 4, cell.corners);
            const CellColour c = colour(r, j);
            cell.red = c.red;
            cell.green = c.green;
            cell.blue = c.blue;
            cell.alpha = c.alpha;
            m.cells.push_back(cell);
        }
    }
    return m;
}

// Grid point (u, v) of the quadrilateral a, b, c, d (clockwise from the top
// left), shifted by `origin`.
inline std::function<QPointF(double, double)> bilinear(QPointF origin, QPointF a, QPointF b,
                                                       QPointF c, QPointF d) {
    return [=](double u, double v) {
        const QPointF top = a + u * (b - a);
        const QPointF bottom = d + u * (c - d);
        return origin + top + v * (bottom - top);
    };
}

}  // namespace trellion::testing
