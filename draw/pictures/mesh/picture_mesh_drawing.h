// Drawing the mesh of a transformed picture: cells of four 16-bit corners,
// each filled with its own colour. An accelerated back buffer (when one is
// installed for the chosen back end) renders the mesh off screen and its
// pixels are drawn into the view; when it cannot begin or its pixels cannot
// be read back, the cells are filled on the port in the same call, so a mesh
// is never counted as drawn while nothing shows.
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct DrawPort;
struct GObj;

// The stored cell: a defined flag, the corners in the order the cell's row
// parity gives (even rows top-left, top-right, bottom-right, bottom-left;
// odd rows bottom-left, bottom-right, top-right, top-left) and its colour as
// the bytes of a 32-bit ARGB value in memory order.
struct PictureMeshCell {
    std::int32_t defined = 0;
    Point16 corners[4];
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t alpha = 0;
};
static_assert(sizeof(PictureMeshCell) == 24);

// A mesh as the drawer reads it: cols × rows cells in row order (cell (r, j)
// is cells[r·cols + j]); cells beyond cols·rows up to count are undefined.
struct PictureMesh {
    const PictureMeshCell* cells = nullptr;
    int count = 0;
    int cols = 0;
    int rows = 0;
};

// The `pictureBackEnd` preference's values with a back buffer behind them.
inline constexpr int kPictureBackEndDirect3D = 1;
inline constexpr int kPictureBackEndOpenGL = 2;

// An off-screen renderer of meshes.
class MeshBackBuffer {
  public:
    virtual ~MeshBackBuffer() = default;
    // Starts a frame covering `visible` (port coordinates); false when it
    // cannot.
    virtual bool beginFrame(DrawPort* port, const QRect& visible, int cellCount) = 0;
    virtual void drawMesh(const PictureMesh& mesh) = 0;
    // The frame's pixels as straight 32-bit ARGB and the part of them that
    // covers the visible rectangle; false when they cannot be read.
    virtual bool readBack(QImage* pixels, QRect* source) = 0;
    // Ends the frame, whatever came of it.
    virtual void endFrame() = 0;
};

// Installs the renderer of back end 1 or 2 (null: none, the cells are
// filled on the port). The installer leaves none; the renderer stays the
// caller's.
void installMeshBackBuffer(int backEnd, MeshBackBuffer* buffer);
MeshBackBuffer* meshBackBuffer(int backEnd);

// The renderer draw of a mesh object (its screen bounds, drawing flags and
// opacity taken from the object): nothing when its bounds miss the port's
// frame rectangle; with drawing flags of exactly 1, the grid's outer lines
// over it.
void drawPictureOnQuad(DrawPort* port, const GObj* object, const PictureMesh& mesh);
// The selection halo: the grid with its inner lines, 2 pixels wide.
void drawPictureOnQuadHighlight(DrawPort* port, const GObj* object, const PictureMesh& mesh);

}  // namespace trellion
