#include "model/update/draw_pass.h"

#include <array>

#include "model/sketch/current_sketch.h"
#include "model/update/command_groups.h"
#include "model/update/draw_port_interface.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_class.h"
#include "model/model_services.h"
#include "model/update/overlay_listeners.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_bounds.h"

namespace trellion {

namespace {
// When a layer's selection marks are drawn: 0 before its objects, 1 after
// them, 2 after them with a selected object drawn only through its mark.
constexpr std::array<int, kLayerCount> kLayerSelectionMode{2, 1, 1, 2, 0, 0, 0, 2, 1, 1, 0, 0};
constexpr int kMarksFirst = 0;
constexpr int kMarkReplacesObject = 2;
constexpr int kFirstDrawnLayer = 1;
constexpr int kHeldBackLimit = 2;
constexpr int kPortsWithoutTraces = 3;

int gBoxMargin = 0;

void markTraceGroupDirty(const Sketch* sketch) {
    auto mark = modelServices().markCommandGroupsDirty;
    if (mark && sketch == frontSketch()) {
        mark(kTraceCommandGroup);
    }
}

void paintSeparateLabel(DrawContext* context, GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    auto paint = modelServices().paintLabel;
    if (obj->label.showLabel && paint && kc.hasSeparateLabel && kc.hasSeparateLabel(obj)) {
        paint(context, obj);
    }
}

void drawOnScreen(DrawContext* context, GObj* obj) {
    if (auto draw = kindClass(obj->kind).draw) {
        draw(context, obj);
    }
    paintSeparateLabel(context, obj);
}

bool tracesToComposite(const Sketch* sketch, const DrawContext* context, DrawPortServices* port) {
    return port && port->portMode(context->port) < kPortsWithoutTraces &&
           !rectIsEmpty(sketch->traceBounds);
}

// One layer's ring in one pass.
class LayerPass {
  public:
    LayerPass(DrawContext* context, const Rect16& rect, int pass, void* extra, Rect16& used)
        : context_(context),
          rect_(rect),
          pass_(pass),
          extra_(extra),
          used_(used),
          port_(drawPortServices()),
          sketch_(currentSketch()) {}

    void run(int layer) {
        layer_ = layer;
        mode_ = kLayerSelectionMode[static_cast<std::size_t>(layer)];
        GObj* entry = sketch_->layerRings[static_cast<std::size_t>(layer)];
        if (!entry) {
            return;
        }
        GObj* obj = entry;
        do {
            visit(obj);
            obj = obj->ringNext;
        } while (obj != entry);
        if (pass_ == kScreenPass) {
            for (int i = heldCount_ - 1; i >= 0; --i) {
                drawOnScreen(context_, held_[static_cast<std::size_t>(i)]);
            }
            if (marksDue_) {
                drawLayerSelectionMarks(layer_, context_, rect_);
            }
        }
    }

  private:
    void visit(GObj* obj) {
        if (obj->hidden != kShown || !obj->defined) {
            return;
        }
        Rect16 drawBox = obj->screenBox;
        if (pass_ == kScreenPass) {
            unionRect(used_, gobjBoundsBox(obj));
        }
        if (obj->label.showLabel) {
            auto measure = modelServices().measureLabel;
            if (obj->labelBox.width < 0 && measure) {
                measure(obj);
            }
            Rect16 label;
            if (gobjLabelRect(obj, &label)) {
                if (pass_ == kScreenPass) {
                    unionRect(used_, label);
                }
                unionRect(drawBox, label);
            }
        }
        if (!rectsIntersect(drawBox, rect_)) {
            return;
        }
        if (pass_ == kScreenPass) {
            drawForScreen(obj);
        } else {
            drawForOutput(obj, drawBox);
        }
    }

    void drawForScreen(GObj* obj) {
        if (!started_) {
            started_ = true;
            if (port_) {
                port_->compositeLayersAfterPass(context_->port, layer_);
            }
            if (mode_ == kMarksFirst) {
                drawLayerSelectionMarks(layer_, context_, rect_);
            }
        }
        const bool selected = isSelectedGObj(*obj);
        if (mode_ == kMarkReplacesObject && selected) {
            paintSeparateLabel(context_, obj);
        } else if ((obj->highlightBits & kHighlighted) && heldCount_ < kHeldBackLimit) {
            held_[static_cast<std::size_t>(heldCount_++)] = obj;
        } else {
            drawOnScreen(context_, obj);
        }
        if (obj->traced && obj->motionState != 0) {
            drawTracedGObj(obj, context_, layer_);
        }
        if (selected && mode_ != kMarksFirst) {
            marksDue_ = true;
        }
    }

    void drawForOutput(GObj* obj, const Rect16& drawBox) {
        const KindClass& kc = kindClass(obj->kind);
        if (!kc.drawForOutput || (pass_ == kExportPass && !isSelectedGObj(*obj))) {
            return;
        }
        if (!started_) {
            started_ = true;
            if (tracesToComposite(sketch_, context_, port_)) {
                port_->compositePortLayers(context_->port, layer_);
            }
        }
        const bool grouped = pass_ == kExportPass && port_;
        if (grouped) {
            port_->beginMetafileGroup(context_->port, kc.usesExtentBox ? obj->extentBox : drawBox);
        }
        kc.drawForOutput(context_, obj, extra_);
        paintSeparateLabel(context_, obj);
        if (grouped) {
            port_->endMetafileGroup(context_->port);
        }
    }

    DrawContext* context_;
    Rect16 rect_;
    int pass_;
    void* extra_;
    Rect16& used_;
    DrawPortServices* port_;
    Sketch* sketch_;
    int layer_ = 0;
    int mode_ = 0;
    bool started_ = false;
    bool marksDue_ = false;
    std::array<GObj*, kHeldBackLimit> held_{};
    int heldCount_ = 0;
};
}  // namespace

void setBoxMargin(int pixels) {
    gBoxMargin = pixels;
}
int boxMargin() {
    return gBoxMargin;
}

void drawSketch(DrawContext* context, const Rect16& rect, int pass, void* extra) {
    Sketch* sketch = currentSketch();
    const Rect16 savedClip = sketch->drawPassClip;
    Rect16 used = kEmptyRect16;
    auto editBox = modelServices().activeTextEditBox;
    Rect16 edit;
    if (editBox && editBox(sketch, &edit)) {
        used = edit;
    }
    const bool visits = pass == kExportPass || !rectIsEmpty(rect);
    if (visits) {
        const Rect16 passRect = grownRect(rect, gBoxMargin);
        sketch->drawPassClip = passRect;
        for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
            LayerPass(context, passRect, pass, extra, used).run(layer);
        }
    }
    DrawPortServices* port = drawPortServices();
    if (tracesToComposite(sketch, context, port)) {
        port->compositePortLayers(context->port, 0);
    }
    // A screen pass that visited nothing has not gathered the used bounds.
    if (pass == kScreenPass && visits) {
        runOverlayListeners(rect, context);
        if (!(used == sketch->usedBounds)) {
            sketch->usedBounds = used;
            if (auto refresh = modelServices().scheduleDeferredRefresh) {
                refresh(sketch);
            }
        }
    }
    sketch->drawPassClip = savedClip;
}

void drawSketchScreen(const Rect16& rect, DrawContext* context) {
    drawSketch(context, rect, kScreenPass, nullptr);
}

void drawSketchPrint(void* extra, DrawContext* context, const Rect16& rect) {
    drawSketch(context, rect, kPrintPass, extra);
}

void drawSelectionExport(DrawContext* context) {
    drawSketch(context, currentSketch()->window, kExportPass, nullptr);
}

void drawLayerSelectionMarks(int layer, DrawContext* context, const Rect16& rect) {
    GObj* entry = currentSketch()->layerRings[static_cast<std::size_t>(layer)];
    if (!entry) {
        return;
    }
    DrawPortServices* port = drawPortServices();
    bool saved = false;
    GObj* obj = entry;
    do {
        auto mark = kindClass(obj->kind).drawSelection;
        if (isSelectedGObj(*obj) && obj->defined && mark && rectsIntersect(obj->screenBox, rect)) {
            if (!saved && port) {
                port->beginGdiScope(context->port);
                saved = true;
            }
            mark(context, obj);
        }
        obj = obj->ringNext;
    } while (obj != entry);
    if (saved) {
        port->endGdiScope(context->port);
    }
}

void drawTracedGObj(GObj* obj, DrawContext* context, int layer) {
    Sketch* sketch = currentSketch();
    Rect16 box = grownRect(obj->screenBox, gBoxMargin);
    if (DrawPortServices* port = drawPortServices()) {
        port->drawObjectIntoTopLayer(obj, &box, context->port, layer);
    }
    const bool wasEmpty = rectIsEmpty(sketch->traceBounds);
    unionRect(sketch->traceBounds, box);
    if (wasEmpty) {
        markTraceGroupDirty(sketch);
    }
}

void eraseSketchTraces(Sketch* sketch) {
    markTraceGroupDirty(sketch);
    CurrentSketchScope scope(sketch);
    if (auto clear = modelServices().clearViewLayers) {
        clear(sketch);
    }
    Rect16 traces;
    traceArea(&traces);
    if (!rectIsEmpty(traces)) {
        sketchInvalidateRect(traces);
    }
    sketch->traceBounds = kEmptyRect16;
}

}  // namespace trellion
