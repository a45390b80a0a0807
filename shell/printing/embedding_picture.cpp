/*
 * Draws a sketch's visible rectangle into an image by way of the printing code. The rectangle
 * serves as the page, the print scale turns its size into pixels, and a painter on the image
 * stands in for the printer. The print state is set up before drawing and finished afterwards,
 * even when no image was made.
 */
#include "shell/printing/embedding_picture.h"

#include <QPainter>
#include <cmath>
#include <memory>

#include "document/printing/print_mode.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/surface.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/printing/sketch_printing.h"

namespace trellion {

namespace {
constexpr int kEmbeddingResolution = 96;
constexpr int kLargestSide = 16384;
}  // namespace

QImage embeddingPicture(Sketch* sketch, const DrawPort& viewPort) {
    if (sketch == nullptr) return {};
    CurrentSketchScope scope(sketch);
    const Rect16 visible = sketch->window;
    PrintInfo info;
    info.pageWidth = static_cast<std::int16_t>(visible.right - visible.left);
    info.pageHeight = static_cast<std::int16_t>(visible.bottom - visible.top);
    info.deviceResolution = kEmbeddingResolution;
    info.percent = 100;
    computePrintBounds(info.limitPlots);
    drawingState().print.printing = true;
    const double scale = setUpPrintScale(&info, sketch);
    // Rounded up so that a part of a pixel at the edge keeps its place: 100.2 gives 101.
    const int width = static_cast<int>(std::ceil(info.pageWidth * scale));
    const int height = static_cast<int>(std::ceil(info.pageHeight * scale));
    QImage image;
    // An empty or too large size skips the drawing and leaves the image null.
    if (width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide) {
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        auto surface = std::make_shared<Surface>(&painter);
        {
            // The inner block ends the device context before the surface lets go of the image.
            DeviceContext dc(surface);
            DrawPort port = printPortCopy(viewPort);
            port.deviceContext = &dc;
            printRectOfSketch(sketch, &port, visible);
        }
        surface->forgetImage();
    }
    finishSketchPrint(sketch);
    return image;
}

}  // namespace trellion
