// The state of a drawing pass: the current drawing state, text opacity and
// fade level, the saved-mode stack, the object stack of the drawing levels
// with its font and pen caches, the pushed pens, the shapes' scratch buffers,
// the XOR device context and the printing state. The user-interface thread
// draws with the module's own record, reset in one place; a band drawn on a
// worker thread draws with a record of its own (DrawingPassScope), so that
// bands of one view draw at once. The system colours are the module's.
#pragma once

#include <QPointF>
#include <cstdint>
#include <vector>

#include "draw/port/draw_port.h"
#include "draw/port/immediate_mode/gdi_object_stack.h"
#include "draw/port/segment_clip.h"

namespace trellion {

struct FontCache {
    GdiObject* font = nullptr;
    MfsTextStyle style;
};

struct PenCache {
    GdiObject* pen = nullptr;
    ColorRef color = 0;
    int width = 0;
    DeviceContext* dc = nullptr;
};

// Read while a sketch is printed: a sketch point v lands on the device
// point (v + origin) x scale.
struct PrintState {
    bool printing = false;
    bool previewing = false;
    double scale = 1.0;
    Point16 origin;
};

// A pen pushed by `pushPortPen`, with what its pop restores.
struct PushedPortPen {
    GdiObject* pen = nullptr;
    DeviceContext* dc = nullptr;
    int saveLevel = 0;
    ColorRef previousPenColor = 0;
};

struct DrawingState {
    CurrentDrawingState current;
    float textOpacity = 1.0f;
    int fadeLevel = 0;
    std::vector<std::int32_t> portModeStack;
    GdiObjectStack* portObjectStack = nullptr;
    // One flag per open drawing level: whether its begin opened it, so that
    // its end knows whether there is anything to close.
    std::vector<bool> levelOpened;
    int portDrawingDepth = 0;
    FontCache fontCache;
    PenCache penCache;
    DeviceContext* xorDrawingDC = nullptr;
    GdiObject* rememberedTextPen = nullptr;
    PrintState print;
    std::vector<PushedPortPen> penStack;
    ColorRef penColor = 0;
    bool gdiplusStarted = false;
    // Scratch buffers of the shapes, reused from draw to draw.
    std::vector<QPointF> points;
    std::vector<PointD> polygonVertices;
};

// The record of the pass this thread draws.
DrawingState& drawingState();

// For its lifetime, the calling thread draws with a record of its own that
// starts from the settings of `from` (colours, opacity, printing), with
// empty stacks and caches; it frees what the pass left on them.
class DrawingPassScope {
  public:
    explicit DrawingPassScope(const DrawingState& from);
    ~DrawingPassScope();
    DrawingPassScope(const DrawingPassScope&) = delete;
    DrawingPassScope& operator=(const DrawingPassScope&) = delete;

  private:
    DrawingState state_;
    DrawingState* previous_;
};

// The window and highlight colours of the system; a seam for tests.
struct SystemColors {
    ColorRef window = 0xFFFFFF;
    ColorRef highlight = makeColorRef(0, 120, 215);
};
SystemColors systemColors();
void setSystemColors(const SystemColors& colors);

// Start-up and shut-down of the module: installs the port services for the
// engine below and frees the stacks and caches at the end.
void startDrawing();
void stopDrawing();

}  // namespace trellion
