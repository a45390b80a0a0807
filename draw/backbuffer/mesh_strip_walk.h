// The walk that turns a picture mesh into shaded triangle strips, shared by
// both back buffers so that they draw the same vertices in the same order.
//
// Each run of defined cells along a grid row is one strip: every cell adds
// its top-left corner in its own colour and its bottom-left corner in the
// colour of the cell below it (its own when that cell is missing or
// undefined); the run ends with the last cell's top-right and bottom-right
// corners. The shading thus blends each row's colour at its top edge into
// the next row's colour at its bottom edge.
#pragma once

#include <cstdint>

#include "draw/pictures/mesh/picture_mesh_drawing.h"

namespace trellion {

struct StripVertex {
    float x = 0;
    float y = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

// Receives the strips; every strip has at least four vertices.
class StripSink {
  public:
    virtual ~StripSink() = default;
    virtual void beginStrip() = 0;
    virtual void vertex(const StripVertex& v) = 0;
    virtual void endStrip() = 0;
};

// Walks the mesh's cells in order (column index wrapping after mesh.cols
// cells); a mesh without columns gives no strips.
void walkMeshStrips(const PictureMesh& mesh, StripSink& sink);

}  // namespace trellion
