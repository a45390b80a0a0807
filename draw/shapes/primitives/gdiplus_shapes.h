// The anti-aliased shape primitives shared by object shapes, region
// drawers, picture icons, layers and markers: clipped lines, arrowheads,
// offset pairs, arcs, pies and chords by centre box and angles in radians,
// rounded rectangles and polygons over the shared point buffer.
#pragma once

#include <QBrush>
#include <QPen>

#include "draw/port/draw_port.h"
#include "draw/port/segment_clip.h"

namespace trellion {

struct GdiplusModeScope {
    DrawPort* port = nullptr;
    int previousMode = 0;
};
void openGdiplusModeScope(GdiplusModeScope* scope, DrawPort* port);
void closeGdiplusModeScope(GdiplusModeScope* scope);
void setRenderingOriginInPort(GdiplusModeScope* scope, int x, int y);

// Runs `draw` (given the scope) with the port on the anti-aliased layer, and
// restores the mode the port was in.
template <typename Draw>
void withGdiplusMode(DrawPort* port, Draw draw) {
    GdiplusModeScope scope;
    openGdiplusModeScope(&scope, port);
    draw(&scope);
    closeGdiplusModeScope(&scope);
}

// A null pen (Qt::NoPen) or brush (Qt::NoBrush) draws nothing.
void drawClippedLine(PointD p, PointD q, GdiplusModeScope* scope, const QPen& pen);
void drawLineWithArrowheads(const QPen& pen, PointD p, GdiplusModeScope* scope, bool arrowAtP,
                            PointD q, bool arrowAtQ, double length);
void drawOffsetLinePair(GdiplusModeScope* scope, double distance, const QPen& pen, PointD p,
                        PointD q);

void drawEllipseInBox(GdiplusModeScope* scope, const QPen& pen, double x1, double y1, double x2,
                      double y2);
void fillEllipseInBox(GdiplusModeScope* scope, const QBrush& brush, double x1, double y1, double x2,
                      double y2);
// Angles in radians, clockwise on screen.
// A small smoothed disc from a kept coverage mask, on screen; false, having
// drawn nothing, where it must be filled as a path.
bool stampDiscInBox(GdiplusModeScope* scope, const QColor& color, QPointF centre, double radius);
void drawArcByAngles(GdiplusModeScope* scope, const QPen& pen, const QRectF& box, double start,
                     double end);
void drawPieByAngles(GdiplusModeScope* scope, const QPen& pen, const QRectF& box, double start,
                     double end);
void fillPieByAngles(GdiplusModeScope* scope, const QBrush& brush, const QRectF& box, double start,
                     double end);
void drawArcChordPath(GdiplusModeScope* scope, const QPen& pen, const QRectF& box, double start,
                      double end);
void fillArcChordPath(GdiplusModeScope* scope, const QBrush& brush, const QRectF& box, double start,
                      double end);

void drawRectangleF(GdiplusModeScope* scope, const QPen& pen, float x1, float y1, float x2,
                    float y2);
void fillRectangleF(GdiplusModeScope* scope, const QBrush& brush, double x1, double y1, double x2,
                    double y2);
void addRoundedRectPath(const QRectF& rect, QPainterPath* path, double d);
void drawRoundedRect(GdiplusModeScope* scope, double x1, double y1, double x2, double y2,
                     double cornerDiameter, const QPen& pen, const QBrush& brush);
void fillRoundedRect(GdiplusModeScope* scope, double x1, double y1, double x2, double y2,
                     double cornerDiameter, const QBrush& brush, const QPen& pen);
// Mode 0 a translucent fill in the emphasis colour with an outline, mode 1
// an outline in the selection outline colour.
void drawRoundedHighlightFrame(int mode, Rect16 rect, DrawPort* port);

// Polygons over the shared point buffer (alternate fill).
void drawPolygonD(const PointD* points, int count, GdiplusModeScope* scope, const QPen& pen);
void fillPolygonD(const PointD* points, int count, GdiplusModeScope* scope, const QBrush& brush);
void fillQuadD(const PointD* points, GdiplusModeScope* scope, const QBrush& brush);
void drawLinesD(const PointD* points, int count, GdiplusModeScope* scope, const QPen& pen);
void drawPolygonS(const Point16* points, int count, GdiplusModeScope* scope, const QPen& pen);
void fillPolygonS(const Point16* points, int count, GdiplusModeScope* scope, const QBrush& brush);
void drawPolygonF(const QPointF* points, int count, GdiplusModeScope* scope, const QPen& pen);
void fillPolygonF(const QPointF* points, int count, GdiplusModeScope* scope, const QBrush& brush);
void drawLinesF(const QPointF* points, int count, GdiplusModeScope* scope, const QPen& pen);

// Circles of markers: the square around the centre and angles in radians.
void drawArcInCircle(const QPen& pen, double radius, double start, double end, PointD centre,
                     DrawPort* port);
void drawPieInCircle(const QPen& pen, double radius, double start, double end, PointD centre,
                     DrawPort* port);
void fillPieInCircle(const QBrush& brush, double radius, double start, double end, PointD centre,
                     DrawPort* port);

}  // namespace trellion
