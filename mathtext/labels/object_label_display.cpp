// Showing, building, measuring, drawing and hit-testing an object's label.
#include <cmath>
#include <mutex>

#include "core/memory/list_arena.h"
#include "mathtext/labels/auto_labels.h"
#include "mathtext/labels/label_mfs.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/update/command_groups.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"
#include "model/update/propagation.h"

namespace trellion {

namespace {

constexpr int kSmallPolygonVertices = 6;
constexpr std::uint32_t kLabelCommandGroup = commandGroupBit(4);

bool isVisible(const GObj* obj) {
    return obj->hidden == kShown;
}

bool showsLabelBox(const GObj* obj) {
    return obj->label.showLabel != 0 && isVisible(obj) && obj->defined;
}

bool boxIsStale(const GObj* obj) {
    return obj->labelBox.width < 0;
}

// A polygon on at most six points whose own label is not shown and does not
// stand on its own: it shows its vertices' labels instead.
bool delegatesToVertices(const GObj* obj, std::int32_t originLimit) {
    return isSmallPointPolygon(obj) && obj->label.originLevel < originLimit &&
           obj->label.showLabel == 0;
}

// Showing a label without a name gives it the next label of its sequence,
// except where the name comes from the construction (an image, a plot, a
// button, an angle marker).
bool showingTakesSequenceLabel(const GObj* obj) {
    return genusIsA(obj->genus, genus::UniMeasure) ||
           !(isTransformedImage(obj) || genusIsA(obj->genus, genus::FunctionPlot) ||
             genusIsA(obj->genus, genus::MetaDerivative) || obj->kind == kind::Button ||
             obj->kind == kind::AngleMarker);
}

int polygonVertexCount(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count < kSmallPolygonVertices ? count : kSmallPolygonVertices;
}

bool italicLabels(const GObj* obj) {
    const SketchPreferences* prefs = sketchPrefs();
    const std::int32_t italicization =
        prefs != nullptr ? prefs->mathItalicization : globalPreferences().sketch.mathItalicization;
    const int category = kindClass(obj->kind).textCategory;
    return italicization != 0 &&
           (category == kTextGeometric || category == kTextValues || category == kTextAxes);
}

void noteShownChanged() {
    const ModelServices& services = modelServices();
    if (services.markDocumentModified && currentSketch() != nullptr) {
        services.markDocumentModified(currentSketch());
    }
    if (services.markCommandGroupsDirty && currentIsFront()) {
        services.markCommandGroupsDirty(kLabelCommandGroup);
    }
}

// The bands of one pass draw on several threads, and an object on a band's
// edge is drawn by two of them: its label's tree, box and the shared
// measuring port are laid out and read under this lock, one thread at a time
// (the lock of what drawings lay out as they go).
std::recursive_mutex& labelLayoutLock() {
    return mfsDrawLayoutLock();
}

DrawPort* measuringPort(DrawPortServices* port) {
    return port != nullptr ? port->acquireMeasuringPort(nullptr) : nullptr;
}

// Lays out the tree on the port with the label's style; false without a tree
// or when nothing could measure it (the box then stays as it was).
bool layoutLabel(GObj* obj, DrawPort* port, bool relayout) {
    if (obj->label.tree == nullptr) {
        buildLabelMfs(obj);
    }
    MfsNode* tree = obj->label.tree;
    if (tree == nullptr) {
        return false;
    }
    if (relayout) {
        markMfsTreeDirty(tree);
    }
    if (tree->dirty != kMfsMeasured) {
        DrawContext context;
        context.port = port;
        context.style = obj->labelStyle;
        layoutMfsTree(context, tree);
    }
    return tree->dirty == kMfsMeasured;
}

void storeLabelBox(GObj* obj) {
    const MfsNode* tree = obj->label.tree;
    const int width = tree->width + (tree->overhang > 0 ? tree->overhang : 0);
    const int height = tree->ascent + tree->descent;
    const std::int16_t boxWidth = clampToInt16(width < 0 ? 0 : width);
    const std::int16_t boxHeight = clampToInt16(height < 0 ? 0 : height);
    // Bands of one pass draw the label on several threads and read its box:
    // a box that holds already is not written again.
    if (obj->labelBox.width != boxWidth || obj->labelBox.height != boxHeight) {
        obj->labelBox.width = boxWidth;
        obj->labelBox.height = boxHeight;
    }
}

}  // namespace

void buildLabelMfs(GObj* obj) {
    if (obj->label.originLevel < label_origin::FromSequence20) {
        refreshObjectLabel(obj, label_origin::FromSequence20, {}, false, false);
    }
    // Buttons mark their shortcut in a typed label; their layer takes the key.
    LabelAccelerator accelerator;
    const bool buttonConvention =
        obj->kind == kind::Button && obj->label.originLevel == label_origin::Typed;
    MfsNode* tree = labelToMfs(labelText(obj->label), nullptr,
                               buttonConvention ? &accelerator : nullptr, italicLabels(obj));
    freeMfsTree(obj->label.tree);
    obj->label.tree = tree;
    obj->labelBox.width = kStaleLabelWidth;
    if (const auto shortcut = mathTextState().setButtonShortcut; obj->kind == kind::Button && shortcut) {
        shortcut(obj, 0);
        if (buttonConvention && accelerator.found) {
            shortcut(obj, accelerator.key);
        }
    }
}

void measureObjectLabel(GObj* obj, bool relayout) {
    const std::lock_guard<std::recursive_mutex> hold(labelLayoutLock());
    DrawPortServices* services = drawPortServices();
    DrawPort* port = measuringPort(services);
    if (layoutLabel(obj, port, relayout)) {
        storeLabelBox(obj);
    }
    if (services != nullptr) {
        services->releaseMeasuringPort(port);
    }
}

void drawObjectLabel(GObj* obj, DrawPort* port, int x, int y, float opacity) {
    const std::lock_guard<std::recursive_mutex> hold(labelLayoutLock());
    if (port == nullptr) {
        measureObjectLabel(obj, false);
        return;
    }
    if (!layoutLabel(obj, port, false)) {
        return;
    }
    storeLabelBox(obj);
    DrawContext context;
    context.port = port;
    context.style = obj->labelStyle;
    context.originX = clampToInt16(x);
    context.originY = clampToInt16(y + obj->label.tree->ascent);
    context.opacity = opacity;
    drawMfsTree(context, obj->label.tree, nullptr);
}

void paintObjectLabel(DrawContext* context, GObj* obj) {
    if (!showsLabelBox(obj)) {
        return;
    }
    const std::lock_guard<std::recursive_mutex> hold(labelLayoutLock());
    if (boxIsStale(obj)) {
        measureObjectLabel(obj, false);
        clampLabelOffset(obj);
    }
    int x = obj->screenBox.left + obj->labelBox.offsetX;
    int y = obj->screenBox.top + obj->labelBox.offsetY;
    DrawPortServices* services = drawPortServices();
    Point16 origin;
    double zoom = 1.0;
    if (services != nullptr && services->passViewTransform(context->port, &origin, &zoom)) {
        // Text takes the pass's scale when laid out; the position maps as
        // every sketch value of the pass does.
        layoutLabel(obj, context->port, true);
        x = roundToSketchCoordinate((x + origin.x) * zoom);
        y = roundToSketchCoordinate((y + origin.y) * zoom);
    }
    drawObjectLabel(obj, context->port, x, y, obj->opacity);
}

bool getLabelRect(GObj* obj, Rect16* rect) {
    if (!obj->label.showLabel) {
        return false;
    }
    if (boxIsStale(obj) && showsLabelBox(obj)) {
        measureObjectLabel(obj, false);
    }
    if (boxIsStale(obj) || !isVisible(obj) || !obj->defined) {
        return false;
    }
    return gobjLabelRect(obj, rect);
}

void invalidateLabelRect(GObj* obj) {
    Rect16 rect;
    if (showsLabelBox(obj) && getLabelRect(obj, &rect)) {
        sketchInvalidateRect(rect);
    }
}

bool hitObjectLabel(GObj* obj, Point16 point) {
    Rect16 rect;
    return getLabelRect(obj, &rect) && point.x >= rect.left && point.x <= rect.right &&
           point.y >= rect.top && point.y <= rect.bottom;
}

bool isObjectLabelShown(GObj* obj) {
    if (!delegatesToVertices(obj, label_origin::SequenceWanted)) {
        return obj->label.showLabel != 0;
    }
    const int count = polygonVertexCount(obj);
    for (int i = 0; i < count; ++i) {
        const GObj* vertex = listPointer<GObj>(obj->parents, i);
        if (vertex->hidden != kShown || vertex->label.showLabel == 0) {
            return false;
        }
    }
    return true;
}

void showObjectLabel(GObj* obj, bool show, const Point16* drop, bool notify) {
    const bool visible = isVisible(obj);
    const bool invalidateAtEnd = visible && notify && show && obj->label.showLabel == 0;
    if (delegatesToVertices(obj, label_origin::SequenceWanted) && parentsHaveSimpleLabels(obj)) {
        const int count = polygonVertexCount(obj);
        if (show) {
            std::vector<GObj*> vertices;
            for (int i = 0; i < count; ++i) {
                vertices.push_back(listPointer<GObj>(obj->parents, i));
            }
            nameBeforeShowing(vertices, notify);
        }
        for (int i = 0; i < count; ++i) {
            showObjectLabel(listPointer<GObj>(obj->parents, i), show, drop, notify);
        }
        return;
    }
    if (visible && notify && obj->label.showLabel) {
        invalidateLabelRect(obj);
    }
    bool replace = false;
    if (show) {
        if (obj->kind == kind::Point && obj->label.showLabel == 0) {
            drop = nullptr;
            replace = obj->label.labelParam != kLabelNotPlaced;
        }
        if (kindClass(obj->kind).textCategory == kTextGeometric) {
            if (replace) {
                obj->label.labelParam = kLabelNotPlaced;
            } else if (obj->label.originLevel < label_origin::SequenceWanted ||
                       obj->label.labelParam == kLabelNotPlaced) {
                const SketchPreferences* prefs = sketchPrefs();
                obj->labelStyle = (prefs != nullptr ? *prefs : globalPreferences().sketch)
                                      .textTypeStyles[kTextGeometric];
                freeMfsTree(obj->label.tree);
                obj->label.tree = nullptr;
                obj->labelBox.width = kStaleLabelWidth;
            }
        }
        if (obj->label.originLevel < label_origin::SequenceWanted) {
            refreshObjectLabel(obj,
                               showingTakesSequenceLabel(obj) ? label_origin::Sequence
                                                              : label_origin::DerivedImage,
                               {}, notify, false);
        }
        if (visible) {
            measureObjectLabel(obj, false);
            if (drop != nullptr && !replace) {
                const Point16 corner{clampToInt16(drop->x - 1 - obj->labelBox.width),
                                     clampToInt16(drop->y - 1 - obj->labelBox.height)};
                obj->label.showLabel = 1;
                dropLabelAt(obj, corner);
            }
        }
    }
    const std::int32_t flag = show ? 1 : 0;
    if (obj->label.showLabel != flag) {
        obj->label.showLabel = flag;
        noteShownChanged();
    }
    if (show && visible) {
        updateLabelPosition(obj);
    }
    if (invalidateAtEnd && obj->label.showLabel) {
        invalidateLabelRect(obj);
    }
}

void nameBeforeShowing(const std::vector<GObj*>& objects, bool notify) {
    std::vector<GObj*> named;
    for (GObj* obj : objects) {
        if (obj->label.originLevel < label_origin::SequenceWanted &&
            showingTakesSequenceLabel(obj)) {
            named.push_back(obj);
        }
    }
    nameInConstructionOrder(named, label_origin::Sequence, notify, false);
}

void autoShowPointLabel(GObj* obj) {
    const SketchPreferences* prefs = sketchPrefs();
    if (obj->kind != kind::Point || prefs == nullptr || prefs->labelNewPoints == 0) {
        return;
    }
    // A batch's maker labels its point before the batch computes it: only a
    // computed point tells whether it exists.
    if (!obj->defined) {
        recomputeGObj(obj, nullptr, true);
    }
    if (obj->defined) {
        showObjectLabel(obj, true, nullptr, true);
    }
}

void remeasureLabel(GObj* obj) {
    if (showsLabelBox(obj)) {
        measureObjectLabel(obj, true);
        clampLabelOffset(obj);
    } else {
        obj->labelBox.width = kStaleLabelWidth;
    }
}

}  // namespace trellion
