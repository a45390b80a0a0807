// A drawing port that writes down the calls the drawing passes make.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/update/draw_port_interface.h"
#include "model/objects/gobj.h"

namespace trellion::testing {

// Only the calls that show the structure of a pass are logged: scopes, layers, traces, frames and
// metafile groups. Pen, text and shape calls do nothing, so a test can compare the log without
// listing each stroke. The destructor uninstalls the services, so that no pointer to a destroyed
// recorder remains.
class RecordingDrawPort : public DrawPortServices {
  public:
    // Installed by the test once the engine has started.
    ~RecordingDrawPort() override { setDrawPortServices(nullptr); }

    // One entry per logged call, in call order. Rectangles are written as left,top,right,bottom,
    // for example "frame 0,0,14,14".
    std::vector<std::string> log;
    // Filled by the test, keyed by address, so that log lines do not depend on pointer values.
    std::map<const GObj*, std::string> names;
    // The answer to both portMode and setPortMode. A test sets it directly to choose the mode that
    // the drawing code sees.
    int mode = 1;

    std::string nameOf(const GObj* obj) const {
        // Uses find because operator[] would insert an entry and cannot be called on a const map.
        // An object without a name is logged as "?".
        auto found = names.find(obj);
        return found == names.end() ? "?" : found->second;
    }
    static std::string text(const Rect16& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }

    void beginPortDrawing(DrawPort*) override {}
    void endPortDrawing(DrawPort*) override {}
    void beginGdiScope(DrawPort*) override { log.push_back("save"); }
    void endGdiScope(DrawPort*) override { log.push_back("restore"); }
    // The requested mode is ignored and not stored, so drawing code cannot change what later
    // queries return.
    int setPortMode(DrawPort*, int) override { return mode; }
    void beginTextDrawing(const DrawContext&) override {}
    void endTextDrawing(const DrawContext&) override {}
    void selectPortTextStyle(const DrawContext&) override {}
    void pushPortPen(const DrawContext&) override {}
    void popPortPen() override {}
    // Hands back the caller's own port, which leaves releaseMeasuringPort with nothing to free.
    DrawPort* acquireMeasuringPort(DrawPort* port) override { return port; }
    void releaseMeasuringPort(DrawPort*) override {}
    bool stepPortDrawThrottle(DrawPort*) override { return true; }
    int portMode(const DrawPort*) override { return mode; }
    ColorRef portBackgroundColor(const DrawPort*) override { return 0; }
    // Returns a reference to the recorder's own state, so what a caller writes there is still
    // present at the next call.
    CurrentDrawingState& currentDrawingState() override { return state_; }
    void fillEllipseCurrentColor(float, float, float, float) override {}
    void drawEllipseCurrentPen(float, float, float, float) override {}
    void fillRectCurrentColor(float, float, float, float) override {}
    void drawPolygonCurrentPen(const float*, int) override {}
    void drawLinesCurrentPen(const float*) override {}
    void drawLineCurrentPen(float, float, float, float) override {}
    void setPrintPenWidth() override {}
    void drawRectPenColor(DrawPort*, Rect16) override {}
    void fillRectHighlight(DrawPort*, Rect16) override {}
    void drawOverBar(const DrawContext&, Rect16, float, bool, bool) override {}
    void drawOverArc(Rect16, const DrawContext&, float) override {}
    void drawHatGlyph(const DrawContext&, Rect16, float) override {}
    void drawRoundedHighlightFrame(int, Rect16 rect, DrawPort*) override {
        log.push_back("frame " + text(rect));
    }
    void drawCheckBoxGlyph(int, DrawPort*, Rect16, int) override {}
    void drawXorLine(DrawPort*, Point16, Point16, bool) override {}
    // Returns 0 without writing the output color, so a caller must not expect a value there.
    int colorToColorRef(const MfsTextStyle&, ColorRef*) override { return 0; }
    void blendRgb(std::uint8_t*, const std::uint8_t*, const std::uint8_t*, float) override {}
    void compositeLayersAfterPass(DrawPort*, int layer) override {
        log.push_back("layer " + std::to_string(layer));
    }
    // Logged as "traces" for the whole composite, while drawObjectIntoTopLayer logs "trace" with a
    // name and rectangle for each object.
    void compositePortLayers(DrawPort*, int) override { log.push_back("traces"); }
    void drawObjectIntoTopLayer(GObj* obj, Rect16* rect, DrawPort*, int) override {
        // The rectangle is read through the pointer here, so it must not be null.
        log.push_back("trace " + nameOf(obj) + " " + text(*rect));
    }
    void beginMetafileGroup(DrawPort*, Rect16 rect) override {
        log.push_back("group " + text(rect));
    }
    void endMetafileGroup(DrawPort*) override { log.push_back("end group"); }
    void requestViewRedraw(bool) override {}

  private:
    CurrentDrawingState state_;
};

}  // namespace trellion::testing
