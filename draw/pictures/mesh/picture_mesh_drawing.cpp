/*
 * Draws a picture's mesh into a port and lays grid lines over it. The object's screen bounds are
 * first cut to the port's frame, and an empty result ends the draw. The back buffer chosen by the
 * preference then gets the first try, and the cells are filled one by one if it yields no pixels.
 * The renderers sit in file-wide slots as borrowed pointers, so whoever installed one must install
 * null before destroying it.
 */
#include "draw/pictures/mesh/picture_mesh_drawing.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/picture_image_drawing.h"
#include "draw/pictures/mesh/picture_mesh_grid.h"

namespace trellion {

namespace {

// The renderers of back ends 1 and 2, installed by whoever provides them.
struct MeshBackBufferSlots {
    MeshBackBuffer* direct3D = nullptr;
    MeshBackBuffer* openGL = nullptr;
};
MeshBackBufferSlots backBuffers;

// Null for any other back end. Installing there then does nothing and looking up gives no
// renderer, so a preference outside the two values ends in filled cells.
MeshBackBuffer** slotFor(int backEnd) {
    switch (backEnd) {
        case kPictureBackEndDirect3D:
            return &backBuffers.direct3D;
        case kPictureBackEndOpenGL:
            return &backBuffers.openGL;
        default:
            return nullptr;
    }
}

QRect visibleRect(const DrawPort* port, const GObj* object) {
    const Rect16& b = object->screenBox;
    const DeviceRect bounds{b.left, b.top, b.right, b.bottom};
    const DeviceRect visible = intersected(bounds, port->frameRect);
    return visible.isEmpty() ? QRect() : visible.toQRect();
}

// The back buffer's rendering drawn into the view; false when there is no
// renderer, its frame did not begin or its pixels could not be read, so
// that the caller fills the cells instead.
bool drawThroughBackBuffer(DrawPort* port, const PictureMesh& mesh, const QRect& visible,
                           float opacity) {
    MeshBackBuffer* buffer = meshBackBuffer(globalPreferences().pictureBackEnd);
    if (buffer == nullptr || !buffer->beginFrame(port, visible, mesh.count)) {
        return false;
    }
    buffer->drawMesh(mesh);
    QImage pixels;
    QRect source;
    // A null image counts as a failed read even when readBack returns true; otherwise nothing
    // would show and the caller would skip its fallback.
    const bool read = buffer->readBack(&pixels, &source) && !pixels.isNull();
    if (read) {
        drawImageWithOpacity(port, source, visible, pixels, opacity);
    }
    // Reached for each frame that began, read or not; the early return above leaves no frame open.
    buffer->endFrame();
    return read;
}

void fillCells(DrawPort* port, const GObj* object, const PictureMesh& mesh, float opacity) {
    GObjDrawing drawing(port, object);
    QBrush brush(Qt::SolidPattern);
    for (int i = 0; i < mesh.count; ++i) {
        const PictureMeshCell& cell = mesh.cells[i];
        if (cell.defined == 0) {
            continue;
        }
        // The product is truncated, not rounded: a cell alpha of 255 at opacity 0.5 gives 127.
        const auto alpha = static_cast<int>(static_cast<float>(cell.alpha) * opacity);
        brush.setColor(QColor(cell.red, cell.green, cell.blue, alpha));
        fillPolygonS(cell.corners, 4, drawing.shapes(), brush);
    }
}

}  // namespace

void installMeshBackBuffer(int backEnd, MeshBackBuffer* buffer) {
    if (MeshBackBuffer** slot = slotFor(backEnd)) {
        *slot = buffer;
    }
}

MeshBackBuffer* meshBackBuffer(int backEnd) {
    MeshBackBuffer** slot = slotFor(backEnd);
    return slot != nullptr ? *slot : nullptr;
}

void drawPictureOnQuad(DrawPort* port, const GObj* object, const PictureMesh& mesh) {
    if (port == nullptr || object == nullptr || mesh.cells == nullptr || mesh.count <= 0) {
        return;
    }
    const QRect visible = visibleRect(port, object);
    if (visible.isEmpty()) {
        return;
    }
    const float opacity = gobjFillOpacity(object);
    if (!drawThroughBackBuffer(port, mesh, visible, opacity)) {
        fillCells(port, object, mesh, opacity);
    }
    if (gobjDrawFlags(object) == kDrawHighlighted) {
        const QPen pen = createDashedPen(opaqueArgb(port->emphasisColor), kSolidLine, 2.0f);
        withGdiplusMode(port, [&](GdiplusModeScope* scope) {
            drawPictureSampleGrid(scope, pen, mesh, false);
        });
    }
}

void drawPictureOnQuadHighlight(DrawPort* port, const GObj* object, const PictureMesh& mesh) {
    // The cells need no check here, because drawPictureSampleGrid returns at once for a mesh
    // without cells, columns or rows.
    if (port == nullptr || object == nullptr) {
        return;
    }
    const ColorRef color = gobjDrawFlags(object) == kDrawHighlighted ? port->emphasisColor
                                                                       : port->selectionOutlineColor;
    const QPen pen = createDashedPen(opaqueArgb(color), kSolidLine, 2.0f);
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        drawPictureSampleGrid(scope, pen, mesh, true);
    });
}

}  // namespace trellion
