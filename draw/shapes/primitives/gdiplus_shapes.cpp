/*
 * Turns shapes given by corners, angles or point lists into painter paths and draws them on a
 * port's anti-aliased layer. Most shapes end in the two helpers stroke and fill, which skip the
 * work when the layer or the pen or brush is absent; a few lines, ellipses and arcs go to the
 * layer directly. A GdiplusModeScope carries the port and the mode to return to, and must be
 * opened before drawing and closed after it, as withGdiplusMode does. Point lists of other types
 * are first converted into one shared buffer.
 */
#include "draw/shapes/primitives/gdiplus_shapes.h"

#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "draw/port/anti_aliased/drawing_utilities.h"

namespace trellion {

namespace {

// Null for a missing port or layer. A non-null result also proves that scope->port can be
// dereferenced, which the clipping calls below rely on.
Graphics* graphicsOf(GdiplusModeScope* scope) {
    DrawPort* port = scope->port;
    return port && port->graphics ? port->graphics->graphics.get() : nullptr;
}

void stroke(GdiplusModeScope* scope, const QPen& pen, const QPainterPath& path) {
    Graphics* graphics = graphicsOf(scope);
    if (graphics != nullptr && pen.style() != Qt::NoPen) {
        graphics->drawPath(pen, path);
    }
}

void fill(GdiplusModeScope* scope, const QBrush& brush, const QPainterPath& path) {
    Graphics* graphics = graphicsOf(scope);
    if (graphics != nullptr && brush.style() != Qt::NoBrush) {
        graphics->fillPath(brush, path);
    }
}

// Angles here run clockwise on screen and name true directions from the
// centre; the painter's run counter-clockwise and are parametric on the
// ellipse. Converts a start and a sweep in degrees.
void painterArcAngles(const QRectF& box, double startDegrees, double sweepDegreesValue,
                      double* painterStart, double* painterSweep) {
    const double a = box.width() / 2;
    const double b = box.height() / 2;
    // A point at parameter t lies at (a cos t, b sin t), so its true direction has tan = b sin t /
    // (a cos t); solving for t gives this atan2. In a 200 x 100 box a direction of 45 degrees
    // becomes atan2(100, 50) = 63.4 degrees. In a square box the direction is unchanged, apart
    // from whole turns.
    auto parametric = [&](double degrees) {
        const double radians = degrees * std::numbers::pi / 180.0;
        return std::atan2(a * std::sin(radians), b * std::cos(radians)) * 180.0 / std::numbers::pi;
    };
    const double start = parametric(startDegrees);
    double sweep = sweepDegreesValue;
    // Full turns keep their sweep as given: both ends would convert to the same angle and the
    // difference would collapse to 0.
    if (std::abs(sweepDegreesValue) < 360.0) {
        sweep = parametric(startDegrees + sweepDegreesValue) - start;
        // atan2 answers within -180..180, so an arc across 180 degrees comes out a turn short. On
        // a circle, start 170 and sweep 20 give -170 - 170 = -340, and adding 360 restores 20. The
        // second loop does the same for negative sweeps.
        while (sweepDegreesValue >= 0 && sweep < 0) {
            sweep += 360.0;
        }
        while (sweepDegreesValue < 0 && sweep > 0) {
            sweep -= 360.0;
        }
    }
    *painterStart = -start;
    *painterSweep = -sweep;
}

// The two flags choose the shape: neither gives an open arc, close alone a chord, and both
// together a pie. The angles arrive in radians and are converted to the painter's here.
QPainterPath arcPath(const QRectF& box, double start, double end, bool fromCentre, bool close) {
    double painterStart = 0;
    double painterSweep = 0;
    painterArcAngles(box, radiansToDegrees(start), sweepDegrees(start, end), &painterStart,
                     &painterSweep);
    QPainterPath path;
    // arcTo joins the current point to the arc's start with a line. From the centre that line is
    // the pie's first radius; for the other shapes arcMoveTo goes to the start beforehand, so that
    // no stray line appears.
    if (fromCentre) {
        path.moveTo(box.center());
    } else {
        path.arcMoveTo(box, painterStart);
    }
    path.arcTo(box, painterStart, painterSweep);
    if (close) {
        path.closeSubpath();
    }
    return path;
}

QPainterPath polygonPath(const QPointF* points, int count, bool close) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Without points the path stays empty; points[0] must not be read.
    if (count < 1) {
        return path;
    }
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) {
        path.lineTo(points[i]);
    }
    if (close) {
        path.closeSubpath();
    }
    return path;
}

// The returned pointer refers to the shared buffer, so it must be used up before the next
// conversion. The callers below pass it straight to a drawing call and keep nothing.
const QPointF* bufferedDoubles(const PointD* points, int count) {
    pointsFromDoubles(points, count);
    return pointBuffer().data();
}

const QPointF* bufferedPoint16(const Point16* points, int count) {
    pointsFromPoint16(points, count);
    return pointBuffer().data();
}

QColor withAlpha(ColorRef color, int alpha) {
    return QColor(colorRefRed(color), colorRefGreen(color), colorRefBlue(color), alpha);
}

}  // namespace

// The port must not be null. Its mode is recorded before the switch, so a nested scope records the
// anti-aliased mode and its close leaves the outer scope's mode in place.
void openGdiplusModeScope(GdiplusModeScope* scope, DrawPort* port) {
    scope->port = port;
    scope->previousMode = port->mode;
    if (port->mode != kPortModeGdiplus) {
        setPortMode(port, kPortModeGdiplus);
    }
}

void closeGdiplusModeScope(GdiplusModeScope* scope) {
    if (scope->port != nullptr) {
        // The assignment swaps the modes: previousMode now holds the mode just left. Close a scope
        // once only, since a second close would switch the port back.
        scope->previousMode = setPortMode(scope->port, scope->previousMode);
    }
}

void setRenderingOriginInPort(GdiplusModeScope* scope, int x, int y) {
    if (Graphics* graphics = graphicsOf(scope)) {
        // Converts port coordinates to ones relative to the port's origin: with the origin at
        // (100, 50), the point (110, 70) becomes (10, 20).
        graphics->setRenderingOrigin(x - scope->port->origin.x, y - scope->port->origin.y);
    }
}

void drawClippedLine(PointD p, PointD q, GdiplusModeScope* scope, const QPen& pen) {
    QPointF from;
    QPointF to;
    Graphics* graphics = graphicsOf(scope);
    // The order of the tests matters: the layer check comes before scope->port is dereferenced,
    // and from and to are used only when the clip reports a remaining segment.
    if (graphics != nullptr && pen.style() != Qt::NoPen &&
        clipSegmentToFloats(scope->port->pageRect, p, q, &from, &to)) {
        graphics->drawLine(pen, from, to);
    }
}

// Shaft and heads form one path, stroked once. Unlike drawClippedLine, this does not clip to the
// page rectangle.
void drawLineWithArrowheads(const QPen& pen, PointD p, GdiplusModeScope* scope, bool arrowAtP,
                            PointD q, bool arrowAtQ, double length) {
    // The angle is pi / 6, so each barb stands 30 degrees off the shaft and is exactly `length`
    // long.
    static const float cos30 = static_cast<float>(std::cos(0.5235987755983));
    static const float sin30 = static_cast<float>(std::sin(0.5235987755983));
    QPainterPath path;
    path.moveTo(p.x, p.y);
    path.lineTo(q.x, q.y);
    const float dx = static_cast<float>(q.x - p.x);
    const float dy = static_cast<float>(q.y - p.y);
    const float norm = std::sqrt(dx * dx + dy * dy);
    // A segment without direction has no arrowheads to point along it.
    if (norm > 0) {
        // For p = (0, 0), q = (10, 0) and length 4, along is (3.46, 0) and side is (0, 2). The
        // barbs at p end at (3.46, 2) and (3.46, -2), those at q at (6.54, 2) and (6.54, -2):
        // along is added at p and subtracted at q so that both heads lie over the shaft.
        const QPointF u(dx / norm, dy / norm);
        const QPointF along = static_cast<float>(length) * cos30 * u;
        const QPointF side = static_cast<float>(length) * sin30 * QPointF(-u.y(), u.x());
        const QPointF tipP(p.x, p.y);
        const QPointF tipQ(q.x, q.y);
        if (arrowAtP) {
            path.moveTo(tipP + side + along);
            path.lineTo(tipP);
            path.lineTo(tipP - side + along);
        }
        if (arrowAtQ) {
            path.moveTo(tipQ + side - along);
            path.lineTo(tipQ);
            path.lineTo(tipQ - side - along);
        }
    }
    stroke(scope, pen, path);
}

void drawOffsetLinePair(GdiplusModeScope* scope, double distance, const QPen& pen, PointD p,
                        PointD q) {
    Graphics* graphics = graphicsOf(scope);
    // p and q are copies that the clip shortens in place, so the offsets below start from the
    // clipped ends. The caller's points do not change.
    if (graphics == nullptr || !clipSegmentToRect(scope->port->pageRect, &p, &q)) {
        return;
    }
    const double norm = std::hypot(q.x - p.x, q.y - p.y);
    if (norm == 0) {
        return;  // no direction to be parallel to
    }
    // The unit normal of the segment times distance. For (0, 0) to (10, 0) and distance 2 the
    // offset is (0, 2), so the lines run at y = 2 and y = -2, twice the distance apart.
    const double ox = distance * -(q.y - p.y) / norm;
    const double oy = distance * (q.x - p.x) / norm;
    graphics->drawLine(pen, QPointF(p.x + ox, p.y + oy), QPointF(q.x + ox, q.y + oy));
    graphics->drawLine(pen, QPointF(p.x - ox, p.y - oy), QPointF(q.x - ox, q.y - oy));
}

void drawEllipseInBox(GdiplusModeScope* scope, const QPen& pen, double x1, double y1, double x2,
                      double y2) {
    Graphics* graphics = graphicsOf(scope);
    if (graphics != nullptr && pen.style() != Qt::NoPen) {
        graphics->drawEllipse(pen, rectFromCorners(x1, y1, x2, y2));
    }
}

void fillEllipseInBox(GdiplusModeScope* scope, const QBrush& brush, double x1, double y1, double x2,
                      double y2) {
    QPainterPath path;
    path.addEllipse(rectFromCorners(x1, y1, x2, y2));
    fill(scope, brush, path);
}

// The result is also false without a layer; a caller that then falls back to fillEllipseInBox on
// the same scope draws nothing there either.
bool stampDiscInBox(GdiplusModeScope* scope, const QColor& color, QPointF centre, double radius) {
    Graphics* graphics = graphicsOf(scope);
    return graphics != nullptr && graphics->stampDisc(color, centre, radius);
}

void drawArcByAngles(GdiplusModeScope* scope, const QPen& pen, const QRectF& box, double start,
                     double end) {
    Graphics* graphics = graphicsOf(scope);
    if (graphics != nullptr && pen.style() != Qt::NoPen) {
        double painterStart = 0;
        double painterSweep = 0;
        painterArcAngles(box, radiansToDegrees(start), sweepDegrees(start, end), &painterStart,
                         &painterSweep);
        // The direct span stroke gets the same converted angles as arcPath would use. When it
        // reports success the arc is done, and going on would stroke it a second time; otherwise
        // the path version below takes over.
        if (graphics->strokeCircleArcBySpans(pen, box, painterStart, painterSweep)) {
            return;
        }
    }
    stroke(scope, pen, arcPath(box, start, end, false, false));
}

// The outline includes both radii.
void drawPieByAngles(GdiplusModeScope* scope, const QPen& pen, const QRectF& box, double start,
                     double end) {
    stroke(scope, pen, arcPath(box, start, end, true, true));
}

void fillPieByAngles(GdiplusModeScope* scope, const QBrush& brush, const QRectF& box, double start,
                     double end) {
    fill(scope, brush, arcPath(box, start, end, true, true));
}

// The closing line runs straight from the arc's end to its start, without touching the centre.
void drawArcChordPath(GdiplusModeScope* scope, const QPen& pen, const QRectF& box, double start,
                      double end) {
    stroke(scope, pen, arcPath(box, start, end, false, true));
}

void fillArcChordPath(GdiplusModeScope* scope, const QBrush& brush, const QRectF& box, double start,
                      double end) {
    fill(scope, brush, arcPath(box, start, end, false, true));
}

void drawRectangleF(GdiplusModeScope* scope, const QPen& pen, float x1, float y1, float x2,
                    float y2) {
    QPainterPath path;
    path.addRect(rectFromCorners(x1, y1, x2, y2));
    stroke(scope, pen, path);
}

void fillRectangleF(GdiplusModeScope* scope, const QBrush& brush, double x1, double y1, double x2,
                    double y2) {
    QPainterPath path;
    path.addRect(rectFromCorners(x1, y1, x2, y2));
    fill(scope, brush, path);
}

// d is the diameter of the corner circles, not their radius, and must not exceed either side. Each
// arcTo also adds the straight edge from the previous corner. For a 100 x 50 rectangle at (0, 0)
// with d = 10, the path starts at (0, 5), curves to (5, 0), runs to (95, 0) and so on round to (0,
// 45), where closing adds the left edge.
void addRoundedRectPath(const QRectF& rect, QPainterPath* path, double d) {
    const QRectF corner(0, 0, d, d);
    // Clockwise on screen: the painter's angles are negated.
    path->arcMoveTo(corner.translated(rect.left(), rect.top()), -180);
    path->arcTo(corner.translated(rect.left(), rect.top()), -180, -90);
    path->arcTo(corner.translated(rect.right() - d, rect.top()), -270, -90);
    path->arcTo(corner.translated(rect.right() - d, rect.bottom() - d), 0, -90);
    path->arcTo(corner.translated(rect.left(), rect.bottom() - d), -90, -90);
    path->closeSubpath();
}

namespace {

void roundedRect(GdiplusModeScope* scope, double x1, double y1, double x2, double y2,
                 double cornerDiameter, const QPen& pen, const QBrush& brush) {
    const QRectF rect = rectFromCorners(x1, y1, x2, y2);
    QPainterPath path;
    // Corners are rounded only when both sides are longer than twice the diameter, so more than
    // half of each side stays straight. A 40 x 4 box with diameter 2.5 becomes a plain rectangle,
    // as 5 >= 4.
    if (cornerDiameter == 0 || 2 * cornerDiameter >= rect.width() ||
        2 * cornerDiameter >= rect.height()) {
        path.addRect(rect);
    } else {
        addRoundedRectPath(rect, &path, cornerDiameter);
    }
    // Filling first keeps the inner half of the outline visible.
    fill(scope, brush, path);
    stroke(scope, pen, path);
}

}  // namespace

// Fills as well as strokes; pass a Qt::NoBrush brush for an outline alone.
void drawRoundedRect(GdiplusModeScope* scope, double x1, double y1, double x2, double y2,
                     double cornerDiameter, const QPen& pen, const QBrush& brush) {
    roundedRect(scope, x1, y1, x2, y2, cornerDiameter, pen, brush);
}

// Does the same as drawRoundedRect with pen and brush in the other order; pass a Qt::NoPen pen for
// a fill alone.
void fillRoundedRect(GdiplusModeScope* scope, double x1, double y1, double x2, double y2,
                     double cornerDiameter, const QBrush& brush, const QPen& pen) {
    roundedRect(scope, x1, y1, x2, y2, cornerDiameter, pen, brush);
}

void drawRoundedHighlightFrame(int mode, Rect16 rect, DrawPort* port) {
    // Other modes draw nothing and leave the port's mode alone.
    if (mode != 0 && mode != 1) {
        return;
    }
    const ColorRef outline = mode == 0 ? port->emphasisColor : port->selectionOutlineColor;
    // An alpha of 0x4C is 76 of 255, about 30 percent, so what lies beneath shows through.
    const QBrush brush =
        mode == 0 ? QBrush(withAlpha(port->emphasisColor, 0x4C)) : QBrush(Qt::NoBrush);
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        // The frame grows by 1 on the left, top and right but not at the bottom: (10, 10, 50, 30)
        // is drawn as (9, 9, 51, 30). The additions are done in int, so they cannot wrap at the
        // 16-bit limits.
        drawRoundedRect(scope, rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom, 2.5,
                        QPen(withAlpha(outline, 255), 1.0), brush);
    });
}

void drawPolygonF(const QPointF* points, int count, GdiplusModeScope* scope, const QPen& pen) {
    stroke(scope, pen, polygonPath(points, count, true));
}

void fillPolygonF(const QPointF* points, int count, GdiplusModeScope* scope, const QBrush& brush) {
    fill(scope, brush, polygonPath(points, count, true));
}

// The path stays open, with no line from the last point back to the first.
void drawLinesF(const QPointF* points, int count, GdiplusModeScope* scope, const QPen& pen) {
    stroke(scope, pen, polygonPath(points, count, false));
}

// The conversion overwrites the shared buffer, then the QPointF version draws from it at once. The
// other D and S variants work the same way.
void drawPolygonD(const PointD* points, int count, GdiplusModeScope* scope, const QPen& pen) {
    drawPolygonF(bufferedDoubles(points, count), count, scope, pen);
}

void fillPolygonD(const PointD* points, int count, GdiplusModeScope* scope, const QBrush& brush) {
    fillPolygonF(bufferedDoubles(points, count), count, scope, brush);
}

// Exactly four points are read, in order around the outline.
void fillQuadD(const PointD* points, GdiplusModeScope* scope, const QBrush& brush) {
    fillPolygonD(points, 4, scope, brush);
}

void drawLinesD(const PointD* points, int count, GdiplusModeScope* scope, const QPen& pen) {
    drawLinesF(bufferedDoubles(points, count), count, scope, pen);
}

void drawPolygonS(const Point16* points, int count, GdiplusModeScope* scope, const QPen& pen) {
    drawPolygonF(bufferedPoint16(points, count), count, scope, pen);
}

void fillPolygonS(const Point16* points, int count, GdiplusModeScope* scope, const QBrush& brush) {
    fillPolygonF(bufferedPoint16(points, count), count, scope, brush);
}

namespace {

// The box is square, so painterArcAngles does not distort directions for the circle calls below.
QRectF circleBox(double radius, PointD centre) {
    return rectFromCorners(centre.x - radius, centre.y - radius, centre.x + radius,
                           centre.y + radius);
}

}  // namespace

// The circle calls open and close their own mode scope, so they take a port, which must not be
// null, and can be called with the port in any mode.
void drawArcInCircle(const QPen& pen, double radius, double start, double end, PointD centre,
                     DrawPort* port) {
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        drawArcByAngles(scope, pen, circleBox(radius, centre), start, end);
    });
}

void drawPieInCircle(const QPen& pen, double radius, double start, double end, PointD centre,
                     DrawPort* port) {
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        drawPieByAngles(scope, pen, circleBox(radius, centre), start, end);
    });
}

void fillPieInCircle(const QBrush& brush, double radius, double start, double end, PointD centre,
                     DrawPort* port) {
    withGdiplusMode(port, [&](GdiplusModeScope* scope) {
        fillPieByAngles(scope, brush, circleBox(radius, centre), start, end);
    });
}

}  // namespace trellion
