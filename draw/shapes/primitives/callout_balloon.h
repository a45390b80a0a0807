// Callout balloons: the rounded box with a soft drop shadow and a small
// triangular pointer in which information balloons show their text. The
// frame offsets place the box beside its anchor for each pointer position;
// the drawing fills, outlines and shadows it at the balloon's opacity.
#pragma once

#include <QPainterPath>
#include <cstdint>

#include "core/rect16.h"
#include "draw/port/draw_port.h"

namespace trellion {

struct DrawContext;
struct MfsNode;

// Where the pointer sits: 0 bottom edge on the left, 1 bottom edge on the
// right (the box above its anchor), 2 top edge on the left, 3 top edge on
// the right (the box below it).
inline constexpr int kBalloonPointerTypes = 4;

// The frame, the text origin and the text box of a w x h text, relative to
// the anchor point; 0 for a type above 3, else 1.
int balloonFrameOffset(Rect16* frame, Point16* textOrigin, int type, int w, int h, bool pointer,
                       Rect16* textBox);

// Draws the callout in the frame at the context's opacity, then the text
// tree through the context. With `pointerRoom` the body leaves the pointer's
// 10 pixels free; the pointer itself is drawn only with `drawPointer`.
void drawBalloon(const Rect16& frame, int type, DrawPort* port, MfsNode* text,
                 const DrawContext& context, bool pointerRoom, bool drawPointer);

// One balloon outline being built on the anti-aliased layer; lines and
// corners run from the current point.
struct BalloonPath {
    DrawPort* port = nullptr;
    int previousMode = 0;
    QPainterPath path;
    int lastStatus = 0;
    float x = 0;
    float y = 0;
};

void beginBalloonPath(DrawPort* port, BalloonPath* scope);
void addBalloonLine(BalloonPath* scope, float x, float y);
// A cubic from the current point to the end with both controls at (cx, cy).
void addBalloonCorner(BalloonPath* scope, float cx, float cy, float x, float y);
// The soft shadow of the path moved by (dx, dy), never over the path itself.
void fillBalloonShadow(BalloonPath* scope, int alpha, int dx, int dy);
// Gives the port its previous mode back.
void endBalloonPath(BalloonPath* scope);

}  // namespace trellion
