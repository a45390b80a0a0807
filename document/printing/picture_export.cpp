/*
 * Renders a rectangle of the current sketch off screen, either into a QImage or into an EMF
 * recorder, by running the print drawing on a private copy of the active view's port. Both routes
 * work out and check the pixel size first, then fill a PictureGeometry with that size and the
 * scale, then draw through one shared routine that swaps the global print state in and out.
 * Metafiles take their scale from the hooked printer if it qualifies, otherwise from the live
 * screen resolution. Saving to a file adds a step in front that finds the rectangle from the shown
 * objects and the window.
 */
#include "document/printing/picture_export.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include <QPainter>
#include <QSaveFile>

#include "core/hooks/hook_tables.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/export/emf_writer.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/surface.h"
#include "draw/render/view_render.h"
#include "draw/view_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/output_placement.h"

namespace trellion {

namespace {

constexpr int kMinimumPrinterDpi = 96;
constexpr int kScreenInches = 10;

PictureExportHooks hooks;

// The integer part of x + 0.5, toward zero.
int roundSize(double x) {
    return static_cast<int>(x + 0.5);
}

int liveResolution() {
    const int live = globalPreferences().liveResolution;
    // The result is used as a divisor and as a factor of the screen's pixel counts, so a
    // preference of zero or less must not get through.
    return live > 0 ? live : 96;
}

// Ten inches at the live resolution: a sketch unit is one of its pixels.
ReferenceDevice screenReference() {
    const int live = liveResolution();
    return {.dpiX = live,
            .dpiY = live,
            .widthMm = kScreenInches * 254 / 10,
            .heightMm = kScreenInches * 254 / 10,
            .widthPixels = kScreenInches * live,
            .heightPixels = kScreenInches * live};
}

// Where to draw: a copy of the view's port without its layers (traces stay
// the view's), and the print mapping of the rectangle onto the picture.
struct PictureGeometry {
    DrawPort port;
    PrintState print;
    Rect16 rect{};
    PictureContent content = PictureContent::Everything;
};

bool preparePictureGeometry(const Rect16& rect, double scale, int width, int height, PictureGeometry* out) {
    Sketch* sketch = currentSketch();
    SketchServices* sketches = sketchServices();
    ShellServices* shell = shellServices();
    // All the lookups come before the first write to the output, so a failed call leaves it as it
    // was.
    if (sketch == nullptr || sketches == nullptr || shell == nullptr) {
        return false;
    }
    DrawPort* view = nullptr;
    DocumentRecord* document = sketches->documentOf(sketch);
    if (document == nullptr || !shell->getActiveViewPort(document, &view) || view == nullptr) {
        return false;
    }
    // The copied port still points at the view's layers, graphics and device context. They are
    // cleared here so that drawing the picture does not paint through the view's own objects.
    out->port = *view;
    out->port.layers = {};
    out->port.nextLayer = 0;
    out->port.graphics = nullptr;
    out->port.renderGraphics = nullptr;
    out->port.deviceContext = nullptr;
    out->port.mode = kPortModeNone;
    out->port.pageRect = out->port.frameRect = out->port.bufferExtent = DeviceRect{0, 0, width, height};
    // The origin is the negated top-left corner: for a rectangle starting at (40, 25) it is (-40,
    // -25), so that corner lands on pixel (0, 0) at whatever scale.
    out->print = {.printing = true,
                  .previewing = false,
                  .scale = scale,
                  .origin = {static_cast<std::int16_t>(-rect.left), static_cast<std::int16_t>(-rect.top)}};
    out->rect = rect;
    return true;
}

// Draws the sketch in print mode and always leaves print mode again.
void drawSketchIntoPicture(PictureGeometry& geometry, const SurfaceRef& surface) {
    DeviceContext dc(surface);
    geometry.port.deviceContext = &dc;
    // The drawing state is shared with the rest of the program, so the whole print record is saved
    // and put back, not just its flag. A picture made while other print settings are in force
    // leaves them intact.
    const PrintState saved = drawingState().print;
    drawingState().print = geometry.print;
    beginViewRender(std::nullopt, nullptr, &geometry.port);
    fillPortBackground(&geometry.port);
    DrawContext context;
    context.port = &geometry.port;
    // The geometric kinds are placed as the texts are, by the print mapping.
    OutputPlacement placement{double(geometry.print.origin.x), double(geometry.print.origin.y), geometry.print.scale};
    // Both branches use the same placement, but a selection goes through the general draw routine
    // with the export pass, and a full picture through the print routine.
    if (geometry.content == PictureContent::SelectionOnly) {
        drawSketch(&context, geometry.rect, kExportPass, &placement);
    } else {
        drawSketchPrint(&placement, &context, geometry.rect);
    }
    endViewRender(&geometry.port);
    // Finishing comes before the return because the callers read the image or the metafile bytes
    // straight afterwards.
    surface->finish();
    drawingState().print = saved;
    // The context is a local of this function while the geometry belongs to the caller, so the
    // pointer must not outlive this call.
    geometry.port.deviceContext = nullptr;
}

}  // namespace

std::optional<QSize> sketchBitmapSize(int factor, const Rect16& rect) {
    if (factor <= 0 || factor > kMaxBitmapScale) {
        return std::nullopt;
    }
    // The arithmetic is done in 64 bits so that neither the scaled sides nor their product can
    // overflow before they are compared with the caps.
    const std::int64_t width = (std::int64_t{rect.right} - rect.left) * factor;
    const std::int64_t height = (std::int64_t{rect.bottom} - rect.top) * factor;
    // The area has its own cap: 2048 by 1024 units at factor 8 gives 16384 by 8192, where each
    // side just passes but the product, 134217728, is twice the allowed 67108864. An empty or
    // inverted rectangle is refused too.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        width * height > kMaxBitmapPixels) {
        return std::nullopt;
    }
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::optional<QImage> renderSketchBitmap(int factor, const Rect16& rect, PictureContent content) {
    const std::optional<QSize> size = sketchBitmapSize(factor, rect);
    if (!size) {
        return std::nullopt;
    }
    PictureGeometry geometry;
    if (!preparePictureGeometry(rect, factor, size->width(), size->height(), &geometry)) {
        return std::nullopt;
    }
    geometry.content = content;
    QImage image(*size, QImage::Format_ARGB32_Premultiplied);
    // QImage comes back null when its pixels cannot be allocated, which is still possible for a
    // size within the caps.
    if (image.isNull()) {
        return std::nullopt;
    }
    image.fill(Qt::white);
    drawSketchIntoPicture(geometry, std::make_shared<Surface>(&image));
    // The drawing is done with an alpha channel over solid white; the conversion drops that
    // channel, so receivers get plain opaque pixels.
    return image.convertToFormat(QImage::Format_RGB32);
}

PictureExportHooks& pictureExportHooks() {
    return hooks;
}
TRELLION_HOOK_TABLE(PictureExportHooks, pictureExportHooks())

MetafileGeometry metafileGeometry(const Rect16& rect) {
    MetafileGeometry g;
    g.reference = screenReference();
    g.dpi = liveResolution();
    if (hooks.printer != nullptr) {
        const std::optional<ReferenceDevice> printer = hooks.printer();
        // One scale serves both axes, so a printer with unequal resolutions cannot be used. The
        // pixel counts must be positive because the frame is divided by them below.
        if (printer && printer->dpiX == printer->dpiY && printer->dpiX >= kMinimumPrinterDpi &&
            printer->widthPixels > 0 && printer->heightPixels > 0) {
            g.reference = *printer;
            // This must precede the next assignment, as dpi still holds the live resolution here.
            // With 96 live and a 600 dpi printer the scale is 6.25, and 100 units become 625
            // pixels.
            g.scale = static_cast<double>(printer->dpiX) / g.dpi;
            g.dpi = printer->dpiX;
        }
    }
    const double width = (static_cast<double>(rect.right) - rect.left) * g.scale;
    const double height = (static_cast<double>(rect.bottom) - rect.top) * g.scale;
    g.pixels = QSize(roundSize(width), roundSize(height));
    // The frame is taken from the unrounded size, so the rounding of the pixel size does not carry
    // over. On the screen reference at 96 dpi, 96 units give 96 * 254 * 100 / 960 = 2540, one
    // inch.
    g.frame = QRect(0, 0, roundSize(width * g.reference.widthMm * 100 / g.reference.widthPixels),
                    roundSize(height * g.reference.heightMm * 100 / g.reference.heightPixels));
    return g;
}

std::optional<QByteArray> recordPictureMetafile(const Rect16& rect, const QString* fileName,
                                                PictureContent content) {
    const MetafileGeometry g = metafileGeometry(rect);
    // The cap is 16384 * 8 = 131072 pixels a side, checked after scaling. At scale 6.25 that
    // allows about 20971 sketch units.
    if (g.pixels.width() <= 0 || g.pixels.height() <= 0 || g.pixels.width() > kMaxBitmapSide * kMaxBitmapScale ||
        g.pixels.height() > kMaxBitmapSide * kMaxBitmapScale) {
        return std::nullopt;
    }
    PictureGeometry geometry;
    if (!preparePictureGeometry(rect, g.scale, g.pixels.width(), g.pixels.height(), &geometry)) {
        return std::nullopt;
    }
    geometry.content = content;
    EmfPaintDevice device(g.pixels, g.dpi, g.frame,
                          {.pixels = QSize(g.reference.widthPixels, g.reference.heightPixels),
                           .millimetres = QSize(g.reference.widthMm, g.reference.heightMm)});
    drawSketchIntoPicture(geometry, std::make_shared<Surface>(&device));
    QByteArray bytes = device.metafile();
    if (fileName != nullptr) {
        QSaveFile file(*fileName);
        // QSaveFile replaces the target only on commit, so a failed open or short write leaves an
        // existing file alone. The recorded bytes are then dropped as well, and the caller sees a
        // single failure.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            return std::nullopt;
        }
    }
    return bytes;
}

std::int32_t saveSketchPicture(const QString& fileName) {
    constexpr std::int32_t kNoPicture = 22;
    constexpr int kPictureMargin = 10;
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return kNoPicture;
    }
    Rect16 bounds = kEmptyRect16;
    for (const GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->hidden == kShown) {
            unionRect(bounds, gobjBoundsBox(obj));
        }
    }
    Rect16 rect = sketch->window;
    // Emptiness is tested before growing, since the margin could make a rectangle out of nothing.
    // The intersection narrows the window rectangle in place, and objects lying wholly outside it
    // give no picture.
    if (rectIsEmpty(bounds) || !intersectRects(grownRect(bounds, kPictureMargin), rect)) {
        return kNoPicture;
    }
    return recordPictureMetafile(rect, &fileName) ? 0 : kNoPicture;
}

MetafilePictureExtents metafilePictureExtents(int width, int height, int dpiX, int dpiY) {
    // MulDiv: the product in 64 bits, the quotient rounded half away from zero.
    const auto mulDiv = [](std::int64_t a, std::int64_t b, std::int64_t c) {
        // A resolution of zero yields an extent of zero instead of a division by zero.
        if (c == 0) {
            return 0;
        }
        const std::int64_t product = a * b;
        const std::int64_t half = std::llabs(c) / 2;
        // Rounding works on magnitudes and the sign is applied last, because integer division
        // truncates toward zero. For 800 pixels at 96 dpi: (2032000 + 48) / 96 = 21167.
        const std::int64_t rounded = (product >= 0) == (c > 0) ? (std::llabs(product) + half) / std::llabs(c)
                                                                : -((std::llabs(product) + half) / std::llabs(c));
        return static_cast<int>(rounded);
    };
    return {mulDiv(width, 2540, dpiX), mulDiv(std::abs(height), 2540, dpiY)};
}

}  // namespace trellion
