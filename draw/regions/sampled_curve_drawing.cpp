#include "draw/regions/sampled_curve_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "draw/port/anti_aliased/drawing_utilities.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/drawing_pass/style_metrics.h"
#include "draw/render/band_render.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/shapes/primitives/gdiplus_shapes.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

// Samples are dropped this far beyond the visible rectangle.
constexpr int kOutcodeMargin = 5;
constexpr double kHaloDotRadius = 4.5;
// Dots whose centres fall in the same eighth of a pixel one after another
// are drawn once: the copies of a point iterated a hundred thousand times
// may lie hundreds to a pixel, and each drawn again only darkens the rim.
constexpr double kDotGrid = 8;
constexpr double kMiterLimit = 7.0;

class PortStrokes final : public CurveStrokes {
  public:
    explicit PortStrokes(GdiplusModeScope* shapes) : shapes_(shapes) {}
    void polyline(const QPointF* points, int count, const QPen& pen) override {
        drawLinesF(points, count, shapes_, pen);
    }
    void fillDisc(QPointF c, double r, const QColor& colour) override {
        // On screen a dot, of which an iterated point may have hundreds of
        // thousands, is stamped; on paper each is a path.
        if (!drawingState().print.printing && stampDiscInBox(shapes_, colour, c, r)) {
            return;
        }
        fillEllipseInBox(shapes_, QBrush(colour), c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    }
    void fillPolygon(const QPointF* points, int count, const QColor& colour) override {
        fillPolygonF(points, count, shapes_, QBrush(colour));
    }

  private:
    GdiplusModeScope* shapes_;
};

// Which dots of a walk are drawn: not those in the same grid cell, of the
// same colour, as the dot before them, drawn or not (so every band keeps or
// drops the same ones), nor those whose discs miss the pass's frame cut to a
// band's rows. On paper every dot is drawn.
class DotFilter {
  public:
    DotFilter(const DrawPort* port, double radius) : reach_(radius + 1) {
        area_ = port->frameRect;
        cut_ = !area_.isEmpty();
        if (!port->bandRows.isEmpty()) {
            area_.top = std::max(area_.top, port->bandRows.top);
            area_.bottom = std::min(area_.bottom, port->bandRows.bottom);
        }
        all_ = drawingState().print.printing;
    }
    bool draws(double x, double y, ColorRef colour) {
        if (all_) {
            return true;
        }
        const double cellX = std::floor(x * kDotGrid);
        const double cellY = std::floor(y * kDotGrid);
        const bool repeated = seen_ && cellX == cellX_ && cellY == cellY_ && colour == colour_;
        seen_ = true;
        cellX_ = cellX;
        cellY_ = cellY;
        colour_ = colour;
        return !repeated && !(cut_ && (x + reach_ < area_.left || x - reach_ > area_.right ||
                                       y + reach_ < area_.top || y - reach_ > area_.bottom));
    }

  private:
    DeviceRect area_;
    double reach_;
    bool cut_ = false;
    bool all_ = false;
    bool seen_ = false;
    double cellX_ = 0;
    double cellY_ = 0;
    ColorRef colour_ = 0;
};

double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

QColor argbColour(ColorRef colour, float opacity) {
    return colorFromArgb(colorRefToArgb(colour, opacity));
}

// The state of one walk; the outcode of the previous sample starts afresh
// with every walk.
struct SampleDrawContext {
    DrawPort* port = nullptr;
    CurveStrokes* strokes = nullptr;
    std::vector<QPointF> buffer;
    bool perSampleColours = false;
    ColorRef colour = 0;
    float opacity = 1.0f;
    std::int32_t lineWeight = 0;
    std::int32_t pointStyle = 0;
    std::int32_t lineStyle = kSolidLine;
    bool halo = false;
    bool highlighted = false;
    bool dots = false;
    DeviceRect visible;
    std::optional<DotFilter> dotFilter;
    int previousOutcode = 0;
    // The first sample of the walk, which a closed curve's last piece joins,
    // and the first one drawn: redundant samples before it lie in line with
    // the first, so the closing piece runs on to it.
    CurveSample first{};
    bool firstSeen = false;
    CurveSample firstDrawn{};
    bool firstDrawnSeen = false;
};

QPen curvePen(const SampleDrawContext& c, ColorRef colour, float width, int style) {
    QPen pen = createDashedPen(colorRefToArgb(colour, c.opacity), style, width);
    pen.setJoinStyle(Qt::MiterJoin);
    double limit = kMiterLimit;
    const PrintState& print = drawingState().print;
    if (print.printing) {
        limit *= print.scale;
    }
    pen.setMiterLimit(width > 0 ? limit / width : limit);
    return pen;
}

void strokeRun(SampleDrawContext& c, ColorRef colour) {
    if (c.buffer.size() < 2) {
        return;
    }
    const float width = lineStyleMetric(c.lineWeight).width + (c.highlighted ? 2.0f : 0.0f);
    const int count = static_cast<int>(c.buffer.size());
    if (c.halo) {
        const float extra = c.highlighted ? 1.0f : 0.0f;
        c.strokes->polyline(
            c.buffer.data(), count,
            curvePen(c, c.port->selectionOutlineColor, width + 4 + extra, kSolidLine));
        c.strokes->polyline(c.buffer.data(), count,
                            curvePen(c, c.port->backgroundColor, width + 2 + extra, kSolidLine));
        return;
    }
    c.strokes->polyline(c.buffer.data(), count, curvePen(c, colour, width, c.lineStyle));
}

void flush(SampleDrawContext& c) {
    strokeRun(c, c.colour);
    c.buffer.clear();
}

int outcodeOf(const SampleDrawContext& c, QPointF p) {
    int code = 0;
    if (p.x() < c.visible.left - kOutcodeMargin) {
        code |= 1;
    } else if (p.x() > c.visible.right + kOutcodeMargin) {
        code |= 2;
    }
    if (p.y() < c.visible.top - kOutcodeMargin) {
        code |= 4;
    } else if (p.y() > c.visible.bottom + kOutcodeMargin) {
        code |= 8;
    }
    return code;
}

bool visitDot(const CurveSample& sample, void* context) {
    auto& c = *static_cast<SampleDrawContext*>(context);
    if (sample.state == 0) {
        return true;
    }
    const ColorRef colour = c.perSampleColours ? sample.colour : c.colour;
    const double radius = pointStyleMetric(c.pointStyle).dotRadius;
    if (!c.dotFilter->draws(sample.x, sample.y, colour)) {
        return true;
    }
    c.strokes->fillDisc(QPointF(sample.x, sample.y), radius, argbColour(colour, c.opacity));
    return true;
}

bool visitCurveSample(const CurveSample& sample, void* context) {
    auto& c = *static_cast<SampleDrawContext*>(context);
    if (!c.firstSeen) {
        c.first = sample;
        c.firstSeen = true;
    }
    if (sample.state == 0 || sample.state == 1) {
        if (c.buffer.size() > 1) {
            flush(c);
        }
        if (sample.state == 0) {
            c.buffer.clear();
            return true;
        }
    }
    if (sample.state == 3 && !c.perSampleColours) {
        return true;
    }
    if (!c.firstDrawnSeen) {
        c.firstDrawn = sample;
        c.firstDrawnSeen = true;
    }
    // Whole pixels on screen; on paper the samples, taken as densely as its
    // pixels are fine, keep their fractions, or the curve zigzags between
    // neighbouring pixels.
    const QPointF p = drawingState().print.printing
                          ? QPointF(sample.x, sample.y)
                          : QPointF(roundHalfUp(sample.x), roundHalfUp(sample.y));
    const int code = outcodeOf(c, p);
    if (sample.state != 1) {
        c.buffer.push_back(p);
        if (c.perSampleColours && c.buffer.size() >= 2) {
            strokeRun(c, sample.colour);
            c.buffer.assign(1, p);
        }
    }
    const bool leaves = code != 0 && (code & c.previousOutcode) == 0 && c.buffer.size() > 1;
    if (leaves || c.buffer.size() >= kCurveRunLimit || sample.state == 1) {
        if (!c.buffer.empty()) {
            flush(c);
        }
        c.buffer.assign(1, p);
    } else if ((code & c.previousOutcode) != 0) {
        c.buffer.assign(1, p);
    }
    c.previousOutcode = code;
    return true;
}

struct EndSamples {
    CurveSample first;
    CurveSample last;
    int seen = 0;
};
bool visitEnds(const CurveSample& sample, void* context) {
    auto& ends = *static_cast<EndSamples*>(context);
    if (ends.seen++ == 0) {
        ends.first = sample;
    }
    ends.last = sample;
    return true;
}

void drawEnd(SampleDrawContext& c, const CurveSample& sample, int style, double angle) {
    if (sample.state == 0 || style == kNoEndDecoration) {
        return;
    }
    const LineStyleMetric& metric = lineStyleMetric(c.lineWeight);
    const QColor colour = argbColour(c.colour, c.opacity);
    const QPointF at(sample.x, sample.y);
    if (style == kSquareEnd) {
        const double h = metric.endSquareSize;
        const QPointF square[4] = {at + QPointF(-h, -h), at + QPointF(h, -h), at + QPointF(h, h),
                                   at + QPointF(-h, h)};
        c.strokes->fillPolygon(square, 4, colour);
        return;
    }
    const QPointF unit(std::cos(angle), std::sin(angle));
    const double length = metric.arrowLength;
    const QPointF tip = at + metric.width * unit;
    const QPointF back = tip - length * unit;
    const QPointF wing = (length / 2) * QPointF(unit.y(), -unit.x());
    const QPointF dart[4] = {tip, back + wing, (tip + back) / 2, back - wing};
    c.strokes->fillPolygon(dart, 4, colour);
}

void drawEnds(SampleDrawContext& c, const SampledCurve& curve) {
    EndSamples ends;
    curve.walk(curve.data, visitEnds, &ends);
    if (ends.seen == 0) {
        return;
    }
    drawEnd(c, ends.first, curve.startStyle, curve.startAngle);
    drawEnd(c, ends.last, curve.endStyle, curve.endAngle);
}

struct HaloDots {
    CurveStrokes* strokes;
    QColor colour;
    double step;
    double counter;
    // A point's images, each of which has its halo dot.
    std::optional<DotFilter> filter;
};
bool visitHaloDot(const CurveSample& sample, void* context) {
    auto& h = *static_cast<HaloDots*>(context);
    h.counter += 1;
    if (sample.state != 0 && h.counter > h.step) {
        if (h.filter && !h.filter->draws(sample.x, sample.y, 0)) {
            return true;
        }
        h.strokes->fillDisc(QPointF(sample.x, sample.y), kHaloDotRadius, h.colour);
        h.counter -= h.step;
    }
    return true;
}

}  // namespace

void drawSampledRegion(DrawPort* port, GObj* obj, const SampledCurve& curve, bool halo,
                       CurveStrokes* strokes) {
    if (curve.walk == nullptr) {
        return;
    }
    GObjDrawing drawing(port, obj);
    PortStrokes portStrokes(drawing.shapes());
    SampleDrawContext c;
    c.port = port;
    c.strokes = strokes != nullptr ? strokes : &portStrokes;
    c.buffer.reserve(kCurveRunLimit);
    c.highlighted = isDrawnHighlighted(obj);
    c.halo = halo;
    c.dots = curve.pointImages || curve.pointsOnly;
    c.perSampleColours = !halo && !c.highlighted && curve.perSampleColours;
    c.colour = c.highlighted ? port->emphasisColor : obj->color;
    c.opacity = gobjFillOpacity(obj);
    c.lineWeight = obj->lineWidth;
    c.pointStyle =
        c.highlighted ? pointStyleMetric(obj->pointSize).highlightedStyle : obj->pointSize;
    c.lineStyle = halo || c.perSampleColours ? kSolidLine : obj->linePattern;
    c.visible = c.lineStyle == kSolidLine ? port->frameRect : port->pageRect;
    // A band strokes only the stretches near its own rows, not a curve across
    // the view whole in every band. Dashes keep their phase from the page.
    if (c.lineStyle == kSolidLine && !port->bandRows.isEmpty()) {
        c.visible.top = std::max(c.visible.top, port->bandRows.top - kDrawnBeyondBox);
        c.visible.bottom = std::min(c.visible.bottom, port->bandRows.bottom + kDrawnBeyondBox);
    }
    c.previousOutcode = 0;
    if (c.dots) {
        c.dotFilter.emplace(port, pointStyleMetric(c.pointStyle).dotRadius);
        curve.walk(curve.data, visitDot, &c);
        return;
    }
    curve.walk(curve.data, visitCurveSample, &c);
    // Where a closed curve's parameter wraps, its first sample is joined to
    // the last: the piece between them closes the curve. A first sample the
    // walk passed over as redundant is drawn here, on to the first drawn.
    const bool wrapJoined = c.first.state == 2 || c.first.state == 3;
    if (curve.closed && c.firstSeen && wrapJoined && !c.buffer.empty()) {
        const bool skipped = c.first.state == 3 && !c.perSampleColours;
        const CurveSample drawnNext = c.firstDrawn;
        CurveSample wrap = c.first;
        wrap.state = 2;
        visitCurveSample(wrap, &c);
        if (skipped && c.firstDrawnSeen) {
            visitCurveSample(drawnNext, &c);
        }
    }
    if (!curve.pointImages) {
        flush(c);
    }
    if (!halo && !curve.traced && curve.endDecorations && (gobjDrawFlags(obj) & kDrawTrace) == 0) {
        drawEnds(c, curve);
    }
}

void drawPointRegionHalo(DrawPort* port, GObj* obj, const SampledCurve& curve,
                         CurveStrokes* strokes) {
    if (curve.walk == nullptr) {
        return;
    }
    if (!curve.pointImages && !curve.pointsOnly) {
        drawSampledRegion(port, obj, curve, true, strokes);
        return;
    }
    GObjDrawing drawing(port, obj);
    PortStrokes portStrokes(drawing.shapes());
    int d = curve.pointImages ? 9 : 10;
    const Rect16& box = obj->screenBox;
    while (d > 2 && box.right - box.left < 4 * d && box.bottom - box.top < 4 * d) {
        d /= 2;
    }
    const int span = curve.closed ? curve.count - 1 : curve.count;
    const double step = curve.pointImages ? 0.0 : static_cast<double>(span) / d;
    HaloDots dots{strokes != nullptr ? strokes : &portStrokes,
                  colorFromArgb(opaqueArgb(port->selectionOutlineColor)),
                  step,
                  step + 0.5,
                  {}};
    if (curve.pointImages) {
        dots.filter.emplace(port, kHaloDotRadius);
    }
    curve.walk(curve.data, visitHaloDot, &dots);
}

}  // namespace trellion
