/*
 * Places a callout balloon beside an anchor point and paints it. balloonFrameOffset sizes a frame
 * from the text, and drawBalloon shrinks a frame again to leave space for shadow and pointer, so
 * the literal margins in the first and the constants used by the second must agree. Painting goes
 * through one BalloonPath: begin switches the port's mode, the outline is traced once, shadow,
 * fill and stroke share it, and end restores the mode. The text tree comes last, after the mode is
 * restored.
 */
#include "draw/shapes/primitives/callout_balloon.h"

#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "draw/port/anti_aliased/graphics.h"
#include "mathtext/layout/mfs_layout.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

// The pointer's far foot lies 28 from one side and the opposite corner takes 3, so an edge needs
// 28 + 3 = 31 to hold both.
constexpr int kMinPointerWidth = 31;
constexpr int kPointerDepth = 10;
constexpr int kShadowDx = 6;
constexpr int kShadowDy = 4;
const QColor kBalloonFill(237, 237, 249);

// Null when there is no port or the port has no anti-aliased layer, so callers test the result
// before drawing.
Graphics* graphicsOf(const BalloonPath* scope) {
    DrawPort* port = scope->port;
    return port != nullptr && port->graphics ? port->graphics->graphics.get() : nullptr;
}

std::int16_t s16(int value) {
    return static_cast<std::int16_t>(value);
}

bool pointerBelow(int type) {
    return type == 0 || type == 1;
}

// The clockwise outline of the body, with the pointer on its edge.
void traceBody(BalloonPath* path, int type, float left, float top, float right, float bottom,
               bool drawPointer) {
    const float L = left;
    const float T = top;
    const float R = right;
    const float B = bottom;
    path->x = L + 3;
    path->y = T;
    path->path.moveTo(L + 3, T);
    // The top edge is traced left to right, so the pointer's feet come in rising x; the tip lies
    // straight above the body's corner, at x = L or x = R.
    if (drawPointer && type == 2) {
        addBalloonLine(path, L + 14, T);
        addBalloonLine(path, L, T - kPointerDepth);
        addBalloonLine(path, L + 28, T);
    } else if (drawPointer && type == 3) {
        addBalloonLine(path, R - 28, T);
        addBalloonLine(path, R, T - kPointerDepth);
        addBalloonLine(path, R - 14, T);
    }
    addBalloonLine(path, R - 3, T);
    addBalloonCorner(path, R - 0.5f, T + 0.5f, R, T + 3);
    addBalloonLine(path, R, B - 3);
    addBalloonCorner(path, R - 0.5f, B - 0.5f, R - 3, B);
    // The bottom edge is traced right to left, so here the feet come in falling x; the other order
    // would make the outline run back over itself.
    if (drawPointer && type == 1) {
        addBalloonLine(path, R - 14, B);
        addBalloonLine(path, R, B + kPointerDepth);
        addBalloonLine(path, R - 28, B);
    } else if (drawPointer && type == 0) {
        addBalloonLine(path, L + 28, B);
        addBalloonLine(path, L, B + kPointerDepth);
        addBalloonLine(path, L + 14, B);
    }
    addBalloonLine(path, L + 3, B);
    addBalloonCorner(path, L + 0.5f, B - 0.5f, L, B - 3);
    addBalloonLine(path, L, T + 3);
    addBalloonCorner(path, L + 0.5f, T + 0.5f, L + 3, T);
    path->path.closeSubpath();
}

}  // namespace

int balloonFrameOffset(Rect16* frame, Point16* textOrigin, int type, int w, int h, bool pointer,
                       Rect16* textBox) {
    // An unknown type leaves all three outputs untouched.
    if (type < 0 || type >= kBalloonPointerTypes) {
        return 0;
    }
    // Three units of margin on each side of the text. With w = 10 this is 16, raised to 31 for a
    // pointer; the text box below still uses w + 6 and is then narrower than the body.
    int c = w + 6;
    if (pointer && c <= kMinPointerWidth) {
        c = kMinPointerWidth;
    }
    // With h = 20 and a pointer, d is 40 and the frame 41 high; drawBalloon takes off 4 for the
    // shadow and 10 for the pointer, leaving a body of 27. Without a pointer the body is 27 as
    // well.
    const int d = pointer ? h + 20 : h + 10;
    // For types 1 and 3 the box lies left of the anchor: w = 40 gives c = 46, left = -57 and a
    // frame edge at -4, so the body ends at -10 once the shadow's 6 is taken off.
    const int left = (type == 0 || type == 2) ? 5 : -c - 11;
    const int top = pointerBelow(type) ? -d - 3 : 3;
    *frame = {s16(left), s16(top), s16(left + c + 7), s16(top + d + 1)};
    // A pointer on top pushes the text down by its 10; one at the bottom takes its space under the
    // text.
    const int textY = (!pointerBelow(type) && pointer) ? top + 13 : top + 3;
    *textOrigin = {s16(left + 3), s16(textY)};
    *textBox = {s16(left), s16(textY - 3), s16(left + w + 6), s16(textY + h + 3)};
    return 1;
}

void beginBalloonPath(DrawPort* port, BalloonPath* scope) {
    scope->port = port;
    scope->previousMode = setPortMode(port, kPortModeGdiplus);
    scope->path = QPainterPath();
    scope->path.setFillRule(Qt::OddEvenFill);
    scope->lastStatus = 0;
    scope->x = 0;
    scope->y = 0;
}

void addBalloonLine(BalloonPath* scope, float x, float y) {
    scope->path.lineTo(x, y);
    scope->x = x;
    scope->y = y;
}

void addBalloonCorner(BalloonPath* scope, float cx, float cy, float x, float y) {
    scope->path.cubicTo(cx, cy, cx, cy, x, y);
    scope->x = x;
    scope->y = y;
}

void fillBalloonShadow(BalloonPath* scope, int alpha, int dx, int dy) {
    Graphics* graphics = graphicsOf(scope);
    if (graphics == nullptr) {
        scope->lastStatus = kStatusGenericError;
        return;
    }
    const QPainterPath moved = scope->path.translated(dx, dy);
    const QRectF bounds = moved.boundingRect();
    const double w = bounds.width();
    const double h = bounds.height();
    if (w <= 0 || h <= 0) {
        return;
    }
    // The shadow's core keeps the centre colour and its rim fades to the
    // surround colour; an ellipse through the bounds' corners stands in for
    // the path's own shape, its core scaled down as the focus is.
    const int centreAlpha = alpha / 4;
    // At alpha 255 the core has 63 and the rim 3.
    const int surroundAlpha = centreAlpha / 16;
    // The share of the size that keeps the full shadow colour: a 100 x 50 path gives min(0.94,
    // 0.92) = 0.92. A side no longer than its shadow offset gives 0, and the fade then starts at
    // the centre.
    const double focus =
        std::min((w - std::min(w, double(kShadowDx))) / w, (h - std::min(h, double(kShadowDy))) / h);
    QRadialGradient gradient(QPointF(0, 0), 1.0);
    gradient.setColorAt(0.0, QColor(0, 0, 0, centreAlpha));
    gradient.setColorAt(focus / std::sqrt(2.0), QColor(0, 0, 0, centreAlpha));
    gradient.setColorAt(1.0, QColor(0, 0, 0, surroundAlpha));
    QBrush brush(gradient);
    // Scaling the unit circle by side / sqrt(2) puts the bounds' corners exactly on the rim, and
    // the middle of each side at 0.707 of the radius; that is why the focus is divided by sqrt(2)
    // too.
    brush.setTransform(QTransform::fromScale(w / std::sqrt(2.0), h / std::sqrt(2.0)) *
                       QTransform::fromTranslate(bounds.center().x(), bounds.center().y()));
    // The body's own area is left out, so a translucent fill shows no shadow.
    graphics->fillPath(brush, moved.subtracted(scope->path));
    scope->lastStatus = graphics->lastStatus();
}

void endBalloonPath(BalloonPath* scope) {
    if (scope->port != nullptr) {
        setPortMode(scope->port, scope->previousMode);
    }
    scope->path = QPainterPath();
}

void drawBalloon(const Rect16& frame, int type, DrawPort* port, MfsNode* text,
                 const DrawContext& context, bool pointerRoom, bool drawPointer) {
    // Full opacity gives 256, which the cap brings to 255; 0.5 gives 128.
    const int alpha = std::min(static_cast<int>(context.opacity * 256.0f), 255);
    float top = frame.top;
    float bottom = frame.bottom - kShadowDy;
    // Set pointerRoom whenever drawPointer is set: the tip reaches 10 beyond the body and would
    // otherwise fall outside the frame.
    if (pointerRoom) {
        if (pointerBelow(type)) {
            bottom -= kPointerDepth;
        } else {
            top += kPointerDepth;
        }
    }
    BalloonPath path;
    beginBalloonPath(port, &path);
    traceBody(&path, type, frame.left, top, static_cast<float>(frame.right - kShadowDx), bottom,
              drawPointer);
    fillBalloonShadow(&path, alpha, kShadowDx, kShadowDy);
    // The stroke follows the fill because half its width lies inside the path and would be
    // covered.
    if (Graphics* graphics = graphicsOf(&path)) {
        QColor fill = kBalloonFill;
        fill.setAlpha(alpha);
        graphics->fillPath(QBrush(fill), path.path);
        QPen pen(QColor(0, 0, 0, alpha), 1.0);
        graphics->drawPath(pen, path.path);
    }
    endBalloonPath(&path);
    if (text != nullptr) {
        drawMfsTree(context, text, nullptr);
    }
}

}  // namespace trellion
