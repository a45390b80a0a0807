/*
 * Answers the drawing layer's questions about a sketch by forwarding to the object model's free
 * functions or by reading fields of the sketch passed in. The one object that does this adds no
 * fields of its own, and installModelSketchServices hands out its address, so that call has to
 * come before drawing that relies on these answers.
 */
#include "draw/model_sketch_services.h"

#include "draw/port/color_utilities.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/view_services.h"
#include "model/sketch/current_sketch.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"

namespace trellion {

namespace {

class ModelSketchServices final : public SketchServices {
  public:
    // The trellion:: qualifier is needed: unqualified, the name would find this member and
    // recurse.
    Sketch* currentSketch() override { return trellion::currentSketch(); }
    Sketch* setCurrentSketch(Sketch* sketch) override {
        Sketch* previous = nullptr;
        trellion::setCurrentSketch(sketch, &previous);
        return previous;
    }
    DocumentRecord* documentOf(Sketch* sketch) override { return sketch->document; }
    Rect16 invalidRect(Sketch* sketch) override { return sketch->invalidRect; }
    Rect16 traceRect(Sketch* sketch) override { return sketch->traceBounds; }
    // The colour the sketch's preferences give its background.
    ColorRef backgroundColor(Sketch* sketch) override {
        // Keeps the low 24 bits, so 0xFF123456 becomes 0x123456.
        return sketch->prefs.componentColors[kBackgroundColor] & 0xFFFFFF;
    }
    void invalidateRect(const Rect16& rect) override { sketchInvalidateRect(rect); }
    // Takes no sketch, so the answer follows whichever sketch is current at the call.
    Rect16 updateRect() override { return drawPassClip(trellion::currentSketch()); }
    Rect16 gobjBounds(GObj* object) override { return gobjBoundsBox(object); }
    std::uint8_t drawFlags(GObj* object) override { return gobjDrawFlags(object); }
    void setDrawFlags(GObj* object, std::uint8_t flags) override {
        setGObjDrawFlags(object, flags);
    }
    void drawGObj(DrawPort* port, GObj* object) override {
        // A kind with no draw entry is skipped silently.
        if (auto draw = kindClass(object->kind).draw) {
            DrawContext context;
            context.port = port;
            draw(&context, object);
        }
    }
};

}  // namespace

void installModelSketchServices() {
    // Built on the first call and kept until exit, so the installed pointer outlives this
    // function; a repeated call installs the same object.
    static ModelSketchServices services;
    setSketchServices(&services);
}

}  // namespace trellion
