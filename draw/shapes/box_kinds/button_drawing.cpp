#include "draw/shapes/box_kinds/button_drawing.h"

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "core/styles/display_metrics.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/gobj.h"

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/color_utilities.h"
#include "draw/shapes/box_kinds/object_fading.h"
#include "draw/shapes/gobj_draw_scope.h"

namespace trellion {

namespace {

constexpr ColorRef kFaceGrey = 0xC0C0C0;
constexpr ColorRef kHeldFaceGrey = 0x808080;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;

QPen solidPen(ColorRef color, float alpha, float width) {
    return createDashedPen(colorRefToArgb(color, alpha), kSolidLine, width);
}

void drawPolyline(GdiplusModeScope* scope, const QPen& pen, const PointD (&points)[3], int shift) {
    const PointD moved[3] = {{points[0].x + shift, points[0].y + shift},
                             {points[1].x + shift, points[1].y + shift},
                             {points[2].x + shift, points[2].y + shift}};
    drawLinesD(moved, 3, scope, pen);
}

// The label's colour, moved toward the background for a faded or blinking
// button; a style without a colour draws in the no-colour value.
MfsTextStyle labelStyleToDraw(const DrawPort* port, const GObj* button, std::uint8_t drawFlags) {
    MfsTextStyle style = button->labelStyle;
    if ((drawFlags & (kDrawProvisional | kDrawBlinking)) == 0) {
        return style;
    }
    ColorRef color = 0;
    colorToColorRef(style, &color);
    color = fadeColorTowardBackground(port, color);
    style.red = static_cast<std::int16_t>(colorRefRed(color) + 1);
    style.green = static_cast<std::int16_t>(colorRefGreen(color) + 1);
    style.blue = static_cast<std::int16_t>(colorRefBlue(color) + 1);
    return style;
}

void drawLabel(DrawPort* port, GObj* button, std::uint8_t drawFlags, int x, int y, float opacity) {
    const MfsTextStyle saved = button->labelStyle;
    button->labelStyle = labelStyleToDraw(port, button, drawFlags);
    GdiModeScope gdi;
    enterGdiMode(&gdi, port);
    drawObjectLabel(button, port, x, y, opacity);
    leaveGdiMode(&gdi);
    button->labelStyle = saved;
}

}  // namespace

ButtonFaceMetrics buttonFaceMetrics() {
    const DisplayMetrics& m = displayMetrics();
    return {m.buttonSizes[kButtonTop],    m.mediumStrokeWidth,         m.buttonSizes[kButtonInset],
            m.buttonSizes[kButtonBorder], m.buttonSizes[kButtonExtra], m.buttonSizes[kButtonPad]};
}

void drawButtonFace(DrawPort* port, GObj* button, const Rect16& box, std::uint8_t drawFlags,
                    bool heldDown) {
    if (port == nullptr || button == nullptr) {
        return;
    }
    FadeLevelScope fade(drawFlags);
    const ButtonFaceMetrics m = buttonFaceMetrics();
    const double W = m.bevel;
    const double S = m.strip;
    const double L = box.left;
    const double T = box.top;
    const double R = box.right;
    const double B = box.bottom;
    const float opacity =
        opacityFromDrawFlags(button->genus, drawFlags, gobjFadeAlpha(button)) * button->opacity;
    const bool highlighted = (drawFlags & kDrawHighlighted) != 0;

    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        const ColorRef face = heldDown ? kHeldFaceGrey : kFaceGrey;
        fillRectangleF(scope, QBrush(colorFromArgb(colorRefToArgb(face, opacity))), L + S + 2 * W,
                       T + W, R, B);
        const ColorRef strip = highlighted ? port->emphasisColor : button->color;
        fillRectangleF(scope, QBrush(colorFromArgb(colorRefToArgb(strip, opacity))), L, T + W,
                       L + S + W, B);

        // Left and top, then bottom and right.
        const PointD light[3] = {
            {L + S + 2 * W, B - W}, {L + S + 2 * W, T + 2 * W}, {R - W, T + 2 * W}};
        const PointD dark[3] = {{L + S + W, B - W}, {R - W, B - W}, {R - W, T + W}};
        const QPen whitePen = solidPen(kWhite, opacity, static_cast<float>(W));
        const QPen blackPen = solidPen(kBlack, opacity, static_cast<float>(m.frameLine));
        const int step = m.bevel >= 2 ? 1 : 0;
        if (heldDown) {
            drawPolyline(scope, blackPen, light, 0);
            drawPolyline(scope, whitePen, dark, step);
        } else {
            drawPolyline(scope, whitePen, light, -step);
            drawPolyline(scope, blackPen, dark, 0);
        }

        const QPen outline = solidPen(port->selectionFillColor, opacity, static_cast<float>(W));
        drawRectangleF(scope, outline, static_cast<float>(L), static_cast<float>(T + W),
                       static_cast<float>(R), static_cast<float>(B));
        drawClippedLine({L + S + W, T + W}, {L + S + W, B}, scope, outline);
    });

    const int shift = heldDown ? m.bevel : 0;
    drawLabel(port, button, drawFlags, box.left + m.frameLine + m.strip + m.labelLeft + shift,
              box.top + m.labelTop + m.labelDown + shift, opacity);

    if ((drawFlags & (kDrawHighlighted | kDrawSelected)) != 0) {
        const ColorRef color = highlighted ? port->emphasisColor : port->selectionOutlineColor;
        const float width = highlighted ? 3.0f : 2.0f;
        const double margin = highlighted ? 2 : 3;
        withGdiplusMode(port, [&](GdiplusModeScope* scope) {
            drawRectangleF(scope, solidPen(color, 1.0f, width), static_cast<float>(L - margin),
                           static_cast<float>(T + W - margin), static_cast<float>(R + margin),
                           static_cast<float>(B + margin));
        });
    }
}

}  // namespace trellion
