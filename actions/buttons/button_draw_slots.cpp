#include "actions/buttons/button_draw_slots.h"

#include <mutex>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "draw/shapes/box_kinds/button_drawing.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/geometry/view_mapping.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

void markLabelForLayout(GObj* button) {
    if (button->label.tree != nullptr) {
        markMfsTreeDirty(button->label.tree);
    }
}

void drawButtonWithFlags(DrawContext* context, GObj* button, std::uint8_t extraFlags) {
    if (context == nullptr || context->port == nullptr) {
        return;
    }
    // A button on the edge of two bands is drawn by both of their threads,
    // and drawing lays it out and maps its boxes in place: one at a time.
    static std::mutex drawing;
    const std::lock_guard<std::mutex> hold(drawing);
    // The walk before a pass in bands lays out stale frames on its own
    // thread; a button drawn outside a walk still has it done here.
    if (buttonFrameStale(button)) {
        layoutButtonFrame(button);
    }
    const LabelBox savedLabelBox = button->labelBox;
    Point16 origin;
    double zoom = 1.0;
    DrawPortServices* services = drawPortServices();
    const bool mapped =
        services != nullptr && services->passViewTransform(context->port, &origin, &zoom);
    // The bounds as the pass maps them. The button's own stay as they are:
    // the threads of other bands read them (the mutex holds only drawers).
    const Rect16 box = mapped ? viewMappedRect(button->screenBox, origin, zoom) : button->screenBox;
    if (mapped) {
        // The label takes the pass's scale while it draws there.
        markLabelForLayout(button);
    }
    const std::uint8_t flags = gobjDrawFlags(button) | extraFlags;
    const bool invert = (flags & kButtonPressedLook) != 0;
    const bool heldDown = (buttonData(button).runCount >= 1) != invert;
    drawButtonFace(context->port, button, box, flags, heldDown);
    if (mapped) {
        markLabelForLayout(button);
        button->labelBox = savedLabelBox;
    }
}

}  // namespace

void drawButtonGObj(DrawContext* context, GObj* button) {
    drawButtonWithFlags(context, button, 0);
}

void drawButtonSelection(DrawContext* context, GObj* button) {
    drawButtonWithFlags(context, button, kDrawSelected);
}

}  // namespace trellion
