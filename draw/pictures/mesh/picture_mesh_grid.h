// The grid lines drawn over a transformed picture's mesh: its outline, and
// with inner lines the rows and columns at a half (and quarters for more
// than five rows), each a polyline through the cells' edges that breaks at
// undefined cells.
#pragma once

#include <QPen>

namespace trellion {

struct GdiplusModeScope;
struct PictureMesh;

void drawPictureSampleGrid(GdiplusModeScope* scope, const QPen& pen, const PictureMesh& mesh,
                           bool innerLines);

}  // namespace trellion
