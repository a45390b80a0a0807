// What the drawing layer asks of the sketch model and of the shell's views.
//
// Both are installed at start-up by the layers that provide them (the shell
// stands above the engine); until then, and in tests, they are test doubles.
// Without one installed, the steps that need it do nothing.
#pragma once

#include <cstdint>

#include "core/rect16.h"
#include "draw/port/immediate_mode/device_rect.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

struct Sketch;
struct DocumentRecord;

class SketchServices {
  public:
    virtual ~SketchServices() = default;
    virtual Sketch* currentSketch() = 0;
    // Makes a sketch current and returns the one that was.
    virtual Sketch* setCurrentSketch(Sketch* sketch) = 0;
    virtual DocumentRecord* documentOf(Sketch* sketch) = 0;
    virtual Rect16 invalidRect(Sketch* sketch) = 0;
    virtual Rect16 traceRect(Sketch* sketch) = 0;
    virtual ColorRef backgroundColor(Sketch* sketch) = 0;
    // Unions a rectangle into the current sketch's invalid rectangle.
    virtual void invalidateRect(const Rect16& rect) = 0;
    // The rectangle the current pass draws.
    virtual Rect16 updateRect() = 0;
    virtual Rect16 gobjBounds(GObj* object) = 0;
    virtual std::uint8_t drawFlags(GObj* object) = 0;
    virtual void setDrawFlags(GObj* object, std::uint8_t flags) = 0;
    // The object's kind draw operation.
    virtual void drawGObj(DrawPort* port, GObj* object) = 0;
};

class ShellServices {
  public:
    virtual ~ShellServices() = default;
    // Renders the invalid rectangle of every view of the document (painting
    // at once with `now`) and empties the sketch's invalid rectangle.
    virtual void refreshDocumentViews(DocumentRecord* document, bool now) = 0;
    // The port of the document's main view, else of its first view.
    virtual bool getActiveViewPort(DocumentRecord* document, DrawPort** port) = 0;
    virtual bool syncVisibleRectFromMainView(DocumentRecord* document) = 0;
    // The client rectangle of the view a port draws for, in logical pixels.
    virtual DeviceRect viewClientRect(void* window) = 0;
    // A command of the frame sent to the main window.
    virtual void sendMainWindowCommand(int command) = 0;
    // Shows the text format bar when it is wanted but hidden.
    virtual void showFormatBarIfWanted() = 0;
};

SketchServices* sketchServices();
void setSketchServices(SketchServices* services);
ShellServices* shellServices();
void setShellServices(ShellServices* services);

}  // namespace trellion
