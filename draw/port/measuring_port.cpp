/*
 * Hands out ports to measure text with and opens ports that carry a text style.
 * acquireMeasuringPort returns the caller's own port, else borrows the active view's by attaching
 * graphics to it, else opens a counted port on a small scratch image. releaseMeasuringPort tells
 * by address which of these it was given and undoes just that. The scratch image is kept between
 * uses until releaseDesktopScratch.
 */
#include "draw/port/measuring_port.h"

#include <QFontInfo>
#include <QGuiApplication>

#include "core/styles/font_lookup.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/view_services.h"

namespace trellion {

namespace {

// The desktop's device context stands on a small scratch image.
struct DesktopScratch {
    // Declared before dc, whose surface paints on it: members are destroyed in reverse, so the
    // image is still there when dc goes.
    QImage image{16, 16, QImage::Format_ARGB32_Premultiplied};
    DeviceContext dc{std::make_shared<Surface>(&image)};
};
DesktopScratch* desktop = nullptr;
int desktopTaken = 0;
DrawPort desktopPort;
DrawPort* attachedPort = nullptr;

DrawPort* activeViewPort() {
    SketchServices* sketches = sketchServices();
    ShellServices* shell = shellServices();
    if (sketches == nullptr || shell == nullptr) {
        return nullptr;
    }
    DrawPort* port = nullptr;
    Sketch* sketch = sketches->currentSketch();
    if (sketch == nullptr || !shell->getActiveViewPort(sketches->documentOf(sketch), &port)) {
        return nullptr;
    }
    return port;
}

}  // namespace

void openPortWithTextStyle(const MfsTextStyle* style, DrawPort* port, DrawContext* context,
                           DeviceContext* dc, bool bold) {
    openPortOnDC(port, dc);
    *context = DrawContext{};
    context->port = port;
    if (style != nullptr) {
        context->style = *style;
    } else if (dc != nullptr) {
        const QFont& font = dc->selectedFont()->font;
        MfsTextStyle described{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
        const QString face = font.family();
        // Stored as one more than findFontByFace returns, so 3 becomes 4.
        described.font = static_cast<std::int16_t>(
            findFontByFace(std::u16string_view(reinterpret_cast<const char16_t*>(face.utf16()),
                                               static_cast<std::size_t>(face.size()))) +
            1);
        // The text height less its internal leading is the em size.
        described.size = static_cast<std::int16_t>(
            font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
        context->style = described;
    }
    if (bold) {
        // Bold also adds 2 to the size, so 12 becomes 14; context holds a copy, and the caller's
        // style is unchanged.
        context->style.size = static_cast<std::int16_t>(context->style.size + 2);
        context->style.bold = 2;
    }
}

bool currentDrawingPort(DrawPort** out, bool showTextBar) {
    DrawPort* port = activeViewPort();
    // Without a view port `out` is left as it was, yet the format bar step below still runs.
    if (port != nullptr) {
        *out = port;
        drawingState().xorDrawingDC = port->targetDC;
    }
    if (showTextBar && shellServices() != nullptr) {
        shellServices()->showFormatBarIfWanted();
    }
    return port != nullptr;
}

DrawPort* acquireMeasuringPort(DrawPort* port) {
    if (port != nullptr) {
        return port;
    }
    // Fonts need the GUI application; without one nothing can be measured.
    if (QGuiApplication::instance() == nullptr) {
        return nullptr;
    }
    DrawPort* view = activeViewPort();
    // The view is borrowed only if it has no graphics and no other port is attached, so release
    // closes just what was attached here; a nested request gets the desktop port.
    if (view != nullptr && view->graphics == nullptr && attachedPort == nullptr) {
        attachGraphicsToPort(view, Graphics::onDeviceContext(view->targetDC));
        if (view->graphics != nullptr) {
            attachedPort = view;
            return view;
        }
    }
    if (desktopTaken++ == 0) {
        if (desktop == nullptr) {
            desktop = new DesktopScratch;
        }
        openPortOnDC(&desktopPort, &desktop->dc);
    }
    return &desktopPort;
}

void releaseMeasuringPort(DrawPort* port) {
    if (port != nullptr && port == attachedPort) {
        closePortGraphics(port);
        attachedPort = nullptr;
    } else if (port == &desktopPort && desktopTaken > 0 && --desktopTaken == 0) {
        closePortGraphics(&desktopPort);
    }
}

DrawPort* desktopMeasuringPort() {
    return &desktopPort;
}

void releaseDesktopScratch() {
    // The port stands on desktop->dc, so it is closed and reset before that is deleted. With the
    // count at 0, a later release of the desktop port does nothing.
    closePortGraphics(&desktopPort);
    desktopPort = DrawPort{};
    desktopTaken = 0;
    attachedPort = nullptr;
    delete desktop;
    desktop = nullptr;
}

}  // namespace trellion
