// The Text tool's presses: showing and hiding labels, opening captions,
// labels and values for editing, and starting captions on empty space (a
// double click makes one at the point; a drag, or a press held for 500 ms,
// draws a frame whose width the new caption takes). While an in-place edit
// is open, a press works inside it, opens a text object's choice menu or
// ends the edit, keeping its text.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct DrawContext;
struct OverlayListener;

void textToolPress(Point16 point, bool isDouble);
void textEditPress(int flags, Point16 point);
// Modes 6 (pressed on empty space) and 7 (drawing the frame).
void captionFrameMove(int flags, Point16 point);
void captionFrameRelease(int flags, Point16 point, bool released);
OverlayListener* drawCaptionFrameOverlay(OverlayListener* listener, const Rect16& rect,
                                         DrawContext* context);

// What a frame makes: the caption's point, its wrap width (0: none) and the
// edit's least height.
struct CaptionFrameRequest {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int32_t wrap = 0;
    std::int32_t heightHint = 0;
};
CaptionFrameRequest captionFrameRequest(const Rect16& frame);

// Fills the pointer layer's Text tool entries.
void installTextToolServices();

}  // namespace trellion
