// Dragging a corner handle of a selected picture resizes or turns it, by the
// arrow tool in use: the translate and dilate arrows scale it about the
// opposite corner (the centre for a centred picture), the rotate arrow turns
// it there. Shift blends a translate drag toward the image's own aspect over
// three steps 40 ms apart, and snaps a rotation so the top edge lies on a
// multiple of 15°. A picture hung on a point sizes from its bottom-right
// corner only. The drag is one undo step, "Resize Picture".
#pragma once

#include <cstddef>

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Status prompts (and pointer shapes) of the hover and of the drag.
inline constexpr int kPictureHandleHoverPrompt = 16;
inline constexpr int kPictureHandleDragPrompt = 17;
// Edges at the dragged corner stay at least this long; a hung picture at
// least this wide and high.
inline constexpr int kLeastPictureEdge = 12;
// Steps of the aspect blend, and the time between them.
inline constexpr int kAspectBlendSteps = 3;
inline constexpr int kAspectBlendStepMs = 40;

// What the pointer layer above gives the drag: the arrow tool's transform
// (0 translate, 1 rotate, 2 dilate), and a move delivered again at the last
// pointer position (the blend goes on while the pointer rests).
struct PictureDragHooks {
    int (*arrowTransform)() = nullptr;
    void (*repeatMove)() = nullptr;
};
void setPictureDragHooks(const PictureDragHooks& hooks);
const PictureDragHooks& pictureDragHooks();

// Kind slot 30: true when the press falls on a handle not being dragged;
// with a `tracker` it then makes the drag record, which
// `followPictureHandle` drives and frees.
bool pictureClickTracker(GObj* picture, Point16 point, int flags, void** tracker);
// The pointer layer's tracker protocol: messages 0 hover, 1 and 5 press,
// 2 and 6 move, 3, 7 and 12 end. Answers 0 when the record was freed.
int followPictureHandle(Point16 point, int flags, int message, void** record, int* shape);

// Handler of the "Resize Picture" sub-record, both ways.
int swapPicturePlacementUndo(std::byte* payload, std::size_t length);

}  // namespace trellion
