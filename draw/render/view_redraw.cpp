/*
 * Turns changes to a sketch into repaint requests and prepares a port's pixels for them.
 * requestViewRedraw is the gate: it settles new captions, then asks the shell to refresh the
 * document's views if the current sketch has an invalid rectangle. scrollViewBuffer shifts the
 * layers, fills and invalidates the uncovered strips, and goes through the same gate. The rest
 * clips a port to a printed page, brackets metafile output with group comments and passes print
 * commands to the shell. The sketch and shell services are looked up on each call and may be
 * absent.
 */
#include "draw/render/view_redraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/render/pixel_buffer.h"
#include "draw/render/view_render.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/layout/batch_measuring.h"
#include "model/creation/default_position.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {

namespace {

constexpr std::uint32_t kGdiCommentIdentifier = 0x43494447;  // "GDIC" in file order
constexpr std::uint32_t kBeginGroup = 2;
constexpr std::uint32_t kEndGroup = 3;

// Shifting takes the low byte first whatever the host's byte order: 0x43494447 is appended as 47
// 44 49 43.
void appendLittleEndian(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

Rect16 toRect16(const DeviceRect& rect) {
    return {clampToInt16(rect.left), clampToInt16(rect.top), clampToInt16(rect.right),
            clampToInt16(rect.bottom)};
}

void fillStrip(DeviceContext* dc, const DeviceRect& strip, ColorRef color) {
    GdiObject* brush = createSolidBrush(color);
    dc->fillRect(strip, brush);
    deleteObject(brush);
}

int roundAndClampToDevice(double v) {
    return roundToSketchCoordinate(v);
}

// A new caption not measured yet: with no measuring port (no display yet)
// it keeps its place as made.
void layoutNewCaption(GObj* obj) {
    if (kindClass(obj->kind).textObjectCallbacks == nullptr) {
        return;
    }
    // Stays alive to the end of the function, so the port test and the layout both run while it
    // exists.
    BatchMeasuring measuring;
    if (batchMeasuringPort() != nullptr) {
        layoutTextObject(obj);
    }
}

void sendCommand(int command) {
    if (ShellServices* shell = shellServices()) {
        shell->sendMainWindowCommand(command);
    }
}

}  // namespace

// While printing, this returns before the captions are settled. `now` is handed to the shell
// unchanged.
void requestViewRedraw(bool now) {
    SketchServices* sketches = sketchServices();
    ShellServices* shell = shellServices();
    if (sketches == nullptr || shell == nullptr || drawingState().print.printing) {
        return;
    }
    Sketch* sketch = sketches->currentSketch();
    if (sketch == nullptr) {
        return;
    }
    // New captions take their places here, on this thread and before any
    // pass draws them: the bands of a pass read the boxes while they draw.
    settlePlacedGObjs(layoutNewCaption);
    // Tested after the captions have settled, so they take their places even when nothing is
    // invalid and no view is refreshed.
    if (rectIsEmpty(sketches->invalidRect(sketch))) {
        return;
    }
    if (DocumentRecord* document = sketches->documentOf(sketch)) {
        shell->refreshDocumentViews(document, now);
    }
}

// Works on the sketch given, not the current one. False means a missing service or document, or
// the shell's own refusal.
bool syncVisibleRectOfContext(Sketch* sketch) {
    SketchServices* sketches = sketchServices();
    ShellServices* shell = shellServices();
    if (sketches == nullptr || shell == nullptr) {
        return false;
    }
    DocumentRecord* document = sketches->documentOf(sketch);
    return document != nullptr && shell->syncVisibleRectFromMainView(document);
}

void scrollViewBuffer(Sketch* sketch, DrawPort* port, int dx, int dy) {
    SketchServices* sketches = sketchServices();
    ShellServices* shell = shellServices();
    if (port->memoryDC == nullptr || (dx == 0 && dy == 0) || sketches == nullptr ||
        shell == nullptr) {
        return;
    }
    // invalidateRect takes no sketch and requestViewRedraw asks for the current one, so this
    // sketch must be current until the last request below. The previous one is put back at the
    // end.
    Sketch* previous = sketches->setCurrentSketch(sketch);
    for (PortLayerSlot& slot : port->layers) {
        if (slot.bitmap != nullptr) {
            // The offsets are negated for this call: a move of the view's pixels by (5, 0) is
            // passed as (-5, 0).
            scrollPixelBuffer(slot.bitmap, -dx, -dy);
        }
    }
    const DeviceRect client = shell->viewClientRect(port->window);
    const ColorRef background = sketches->backgroundColor(sketch);
    std::optional<DeviceRect> vertical;
    std::optional<DeviceRect> horizontal;
    if (dx > 0) {
        vertical = DeviceRect{client.left, client.top, client.left + dx, client.bottom};
    } else if (dx < 0) {
        // dx is negative here, so in a client area from 0 to 800 a dx of -10 gives the strip from
        // 790 to 800.
        vertical = DeviceRect{client.right + dx, client.top, client.right, client.bottom};
    }
    if (dy > 0) {
        horizontal = DeviceRect{client.left, client.top, client.right, client.top + dy};
    } else if (dy < 0) {
        horizontal = DeviceRect{client.left, client.bottom + dy, client.right, client.bottom};
    }
    // A small diagonal scroll redraws each strip on its own, and the two
    // must not overlap; a large one redraws them together.
    const bool separate = vertical && horizontal && std::abs(dx) < client.width() / 2 &&
                          std::abs(dy) < client.height() / 2;
    if (vertical) {
        fillStrip(port->memoryDC, *vertical, background);
        sketches->invalidateRect(toRect16(*vertical));
        // When the strips are to be redrawn together, the request is left to the horizontal block,
        // where both rectangles are already invalid and one refresh covers them.
        if (separate || !horizontal) {
            requestViewRedraw(true);
        }
    }
    if (horizontal) {
        fillStrip(port->memoryDC, *horizontal, background);
        DeviceRect invalid = *horizontal;
        if (separate) {
            if (dx > 0) {
                invalid.left = vertical->right;
            } else {
                invalid.right = vertical->left;
            }
        }
        sketches->invalidateRect(toRect16(invalid));
        requestViewRedraw(true);
    }
    sketches->setCurrentSketch(previous);
}

// The origin subtracted in each argument is added back by toDevice, so the page starts at device 0
// and only the scale remains: with a width of 500, origin 30 and scale 2, the left edge is (-30 +
// 30) * 2 = 0 and the right edge (470 + 30) * 2 = 1000.
void clipPortToPrintPage(DrawPort* port, int pageWidth, int pageHeight) {
    const PrintState& print = drawingState().print;
    auto toDevice = [&](double v, double origin) {
        return roundAndClampToDevice((v + origin) * print.scale);
    };
    const DeviceRect page{toDevice(-print.origin.x, print.origin.x),
                          toDevice(-print.origin.y, print.origin.y),
                          toDevice(pageWidth - print.origin.x, print.origin.x),
                          toDevice(pageHeight - print.origin.y, print.origin.y)};
    const int previous = setPortMode(port, kPortModeGdi);
    if (port->deviceContext != nullptr) {
        port->deviceContext->intersectClipRect(page);
    }
    setPortMode(port, previous);
    // Both rectangles must be set before the background is filled, since fillPortBackground paints
    // frameRect.
    port->pageRect = page;
    port->frameRect = page;
    fillPortBackground(port);
}

// Seven 32-bit words, 28 bytes: identifier, group kind, four edges and a description length of
// zero. Edges are widened with their sign, so -1 is written as FF FF FF FF.
QByteArray beginGroupComment(Rect16 rect) {
    QByteArray bytes;
    appendLittleEndian(bytes, kGdiCommentIdentifier);
    appendLittleEndian(bytes, kBeginGroup);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(std::int32_t(rect.left)));
    appendLittleEndian(bytes, static_cast<std::uint32_t>(std::int32_t(rect.top)));
    appendLittleEndian(bytes, static_cast<std::uint32_t>(std::int32_t(rect.right)));
    appendLittleEndian(bytes, static_cast<std::uint32_t>(std::int32_t(rect.bottom)));
    appendLittleEndian(bytes, 0);  // no description
    return bytes;
}

QByteArray endGroupComment() {
    QByteArray bytes;
    appendLittleEndian(bytes, kGdiCommentIdentifier);
    appendLittleEndian(bytes, kEndGroup);
    return bytes;
}

// Needs a matching endMetafileGroup after the grouped drawing. Without a device context no comment
// is written, but the mode scope is still left, so the port returns to its former mode.
void beginMetafileGroup(DrawPort* port, Rect16 rect) {
    GdiModeScope scope;
    enterGdiMode(&scope, port);
    if (port->deviceContext != nullptr) {
        port->deviceContext->gdiComment(beginGroupComment(rect));
    }
    leaveGdiMode(&scope);
}

void endMetafileGroup(DrawPort* port) {
    GdiModeScope scope;
    enterGdiMode(&scope, port);
    if (port->deviceContext != nullptr) {
        port->deviceContext->gdiComment(endGroupComment());
    }
    leaveGdiMode(&scope);
}

void printSetup() {
    sendCommand(kPrintSetupCommand);
}
void printSketch() {
    sendCommand(kPrintCommand);
}
void printPreview() {
    sendCommand(kPrintPreviewCommand);
}

}  // namespace trellion
