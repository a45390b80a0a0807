#include "draw/caption_selection.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "mathtext/captions/text_trackers.h"
#include "model/objects/gobj.h"
#include "model/update/draw_port_interface.h"

#include "draw/draw_port.h"
#include "draw/small_drawings.h"
#include "draw/translucent_frames.h"

namespace trellion {

void drawCaptionSelection(DrawContext* context, GObj* obj) {
    if (context == nullptr || context->port == nullptr) {
        return;
    }
    drawSelectionRect(context->port, obj->screenBox);
    if (showsCaptionMargin(obj)) {
        fillHandleSquare(context->port, obj->screenBox.right + 1, obj->screenBox.bottom + 1,
                         kCaptionGripSize);
    }
}

}  // namespace trellion
