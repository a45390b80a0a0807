/*
 * Keeps an immediate-mode drawing state and carries out drawing calls through a painter obtained
 * from the surface. Transform, clip and raster operation reach the painter through applyTo, and
 * changes to them are announced with stateChanged. Pen, brush, font and text colour are read from
 * the state at each drawing call instead. Outlines and lines use a stroke variant of the painter
 * on surfaces with a pixel ratio other than 1, while fills use the plain one. Saved states are
 * full copies of the state.
 */
#include "draw/port/immediate_mode/device_context.h"

#include "draw/port/surface_pixel_ratio.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace trellion {

namespace {

// On a surface of several device pixels a pixel (surface_pixel_ratio.h),
// everything is drawn as it is at one, scaled: the pens are that many
// device pixels wide, and their lines fall on the device pixels that the
// pixels of the unscaled lines become.
constexpr int kStrokeVariant = 1;

// Gives the painter for lines and outlines. At a ratio of 1 it asks for variant 0, so strokes need
// no shift there. A null result means there is no surface, and callers then draw nothing.
QPainter* strokePainter(const SurfaceRef& surface, const PainterState& state) {
    if (!surface) {
        return nullptr;
    }
    return surface->painterFor(state, surfacePixelRatio(surface.get()) != 1.0 ? kStrokeVariant : 0);
}

// A printer's pages may be recorded and shown at another size (the
// preview's sheets are): a pen whose width is in the screen's pixels would
// keep it there, and a line one pixel of the printer high became a bar as
// high as many. On such devices pens are as wide as the drawing's units say.
bool shownAtAnotherSize(const SurfaceRef& surface) {
    const QPaintDevice* device = surface ? surface->device() : nullptr;
    return device != nullptr &&
           (device->devType() == QInternal::Printer || device->devType() == QInternal::Picture);
}

QPen scaledPen(const SurfaceRef& surface, const QPen& pen) {
    // This case comes before the ratio: the pen keeps its width number, but that width now follows
    // the painter's transform.
    if (pen.style() != Qt::NoPen && pen.isCosmetic() && shownAtAnotherSize(surface)) {
        QPen geometric = pen;
        geometric.setCosmetic(false);
        return geometric;
    }
    const double ratio = surfacePixelRatio(surface.get());
    if (ratio == 1.0 || pen.style() == Qt::NoPen) {
        return pen;
    }
    QPen scaled = pen;
    // A pen of width 0 counts as one pixel wide, so at ratio 2 it becomes 2 wide, and a pen of
    // width 1.5 becomes 3.
    scaled.setWidthF(std::max(pen.widthF(), 1.0) * ratio);
    return scaled;
}

}  // namespace

DeviceContext::DeviceContext(SurfaceRef surface) : surface_(std::move(surface)) {
    // The three slots have no default values, and the drawing methods use them without a null
    // check. These stock objects, together with selectObject ignoring null, keep them filled.
    state_.font = stockObject(StockObject::SystemFont);
    state_.pen = stockObject(StockObject::BlackPen);
    state_.brush = stockObject(StockObject::WhiteBrush);
}

// Whatever is neither a font nor a pen goes into the brush slot. The context does not own what is
// selected, so an object must outlive its selection, including in saved states that may be
// restored.
GdiObject* DeviceContext::selectObject(GdiObject* object) {
    if (object == nullptr) {
        return nullptr;
    }
    GdiObject** slot = object->type == GdiObjectType::Font  ? &state_.font
                       : object->type == GdiObjectType::Pen ? &state_.pen
                                                            : &state_.brush;
    GdiObject* previous = *slot;
    *slot = object;
    return previous;
}

ColorRef DeviceContext::setTextColor(ColorRef color) {
    return std::exchange(state_.textColor, color);
}

int DeviceContext::setBackgroundMode(int mode) {
    return std::exchange(state_.backgroundMode, mode);
}

int DeviceContext::setRop2(int rop) {
    const int previous = std::exchange(state_.rop2, rop);
    if (previous != rop) {
        stateChanged();
    }
    return previous;
}

QPoint DeviceContext::setWindowOrigin(QPoint origin) {
    const QPoint previous = std::exchange(state_.windowOrigin, origin);
    stateChanged();
    return previous;
}

void DeviceContext::setWindowScale(double scale) {
    // Zero, negative and NaN scales all fail the comparison and fall back to 1, which keeps the
    // transform invertible.
    state_.windowScale = scale > 0 ? scale : 1.0;
    stateChanged();
}

QTransform DeviceContext::logicalToDevice() const {
    const double z = state_.windowScale;
    // The origin is subtracted after scaling: with scale 2 and origin x 10, logical x 30 lands on
    // device pixel 50.
    return {z, 0, 0, z, static_cast<double>(-state_.windowOrigin.x()), static_cast<double>(-state_.windowOrigin.y())};
}

void DeviceContext::selectClipRect(const DeviceRect* rect) {
    if (rect != nullptr) {
        state_.clip = QRegion(rect->toQRect());
    } else {
        state_.clip.reset();
    }
    stateChanged();
}

void DeviceContext::intersectClipRect(const DeviceRect& rect) {
    // The clip is stored in device pixels, so the logical rectangle is converted first. At scale 1
    // this is a plain integer shift: with origin x 10, a left edge of 15 becomes 5.
    const QRegion region(state_.windowScale == 1.0 ? rect.toQRect().translated(-state_.windowOrigin)
                                                   : logicalToDevice().mapRect(rect.toQRect()));
    // With no clip yet, the region becomes the clip. An empty intersection is stored as an empty
    // region, which is not the same as having no clip.
    state_.clip = state_.clip ? state_.clip->intersected(region) : region;
    stateChanged();
}

int DeviceContext::saveDC() {
    saved_.push_back(state_);
    return saveLevel();
}

bool DeviceContext::restoreDC(int level) {
    // With three saves, -1 gives 3 - 1 + 1 = 3, the last one. Level 0 and levels beyond the count
    // are refused and leave the state untouched.
    const int target = level < 0 ? saveLevel() + level + 1 : level;
    if (target < 1 || target > saveLevel()) {
        return false;
    }
    // The state is copied out before its slot is dropped. Restoring level 1 of 3 also discards
    // levels 2 and 3.
    state_ = saved_[static_cast<std::size_t>(target - 1)];
    saved_.resize(static_cast<std::size_t>(target - 1));
    stateChanged();
    return true;
}

void DeviceContext::applyTo(QPainter& painter, int variant) const {
    // The clip region is in device pixels, and a painter reads a clip through its current
    // transform, so the transform is reset before the clip is set and the real one is installed
    // last.
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setOpacity(1.0);
    if (state_.clip) {
        painter.setClipRegion(*state_.clip);
    } else {
        painter.setClipping(false);
    }
    // Only kRopNot has an effect of its own; any other raster operation paints normally.
    painter.setCompositionMode(state_.rop2 == kRopNot ? QPainter::RasterOp_NotDestination
                                                      : QPainter::CompositionMode_SourceOver);
    QTransform transform = logicalToDevice();
    if (variant == kStrokeVariant) {
        // A one-pixel line at y covers the pixels of y to y + 1 at any
        // ratio: the wider pen is centred half a pixel further.
        const double half = surfacePixelRatio(surface_.get()) / 2;
        // Multiplying on the right applies the shift after the window scale and origin, so zooming
        // does not enlarge it.
        transform *= QTransform::fromTranslate(half, half);
    }
    painter.setTransform(transform);
    painter.setBrushOrigin(0, 0);
}

QPainter* DeviceContext::painter() {
    return surface_ ? surface_->painterFor(*this) : nullptr;
}

void DeviceContext::moveTo(int x, int y) {
    state_.position = QPoint(x, y);
}

void DeviceContext::lineTo(int x, int y) {
    const QPoint from = state_.position;
    // The position moves even when there is no painter to draw with.
    state_.position = QPoint(x, y);
    if (QPainter* p = strokePainter(surface_, *this)) {
        p->setPen(scaledPen(surface_, state_.pen->pen));
        p->setBrush(Qt::NoBrush);
        p->drawLine(from, state_.position);
    }
}

void DeviceContext::polyline(const QPoint* points, int count) {
    if (count < 2) {
        return;
    }
    if (QPainter* p = strokePainter(surface_, *this)) {
        p->setPen(scaledPen(surface_, state_.pen->pen));
        p->setBrush(Qt::NoBrush);
        p->drawPolyline(points, count);
    }
}

void DeviceContext::polygon(const QPoint* points, int count) {
    if (count < 2) {
        return;
    }
    // On a scaled surface the shape takes two passes, since only the outline may have the stroke
    // shift. The first fills without a pen and the second strokes without a brush.
    const bool scaled = surfacePixelRatio(surface_.get()) != 1.0;
    if (QPainter* p = painter()) {
        p->setPen(scaled ? QPen(Qt::NoPen) : scaledPen(surface_, state_.pen->pen));
        p->setBrush(state_.brush->brush);
        p->drawPolygon(points, count, Qt::OddEvenFill);
    }
    // Scaled, the outline goes on the device pixels its pixels become.
    if (scaled && state_.pen->pen.style() != Qt::NoPen) {
        if (QPainter* p = strokePainter(surface_, *this)) {
            p->setPen(scaledPen(surface_, state_.pen->pen));
            p->setBrush(Qt::NoBrush);
            p->drawPolygon(points, count, Qt::OddEvenFill);
        }
    }
}

void DeviceContext::rectangle(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) {
        return;
    }
    QPainter* p = painter();
    if (p == nullptr) {
        return;
    }
    if (state_.brush->brush.style() != Qt::NoBrush) {
        // Edges from 10 to 20 fill pixels 10 to 19.
        p->fillRect(QRect(left, top, right - left, bottom - top), state_.brush->brush);
    }
    if (state_.pen->pen.style() != Qt::NoPen) {
        p = strokePainter(surface_, *this);
        if (p == nullptr) {
            return;
        }
        p->setPen(scaledPen(surface_, state_.pen->pen));
        p->setBrush(Qt::NoBrush);
        // A painter's outlined rectangle reaches one pixel past its size with a one-pixel pen, so
        // the size is reduced by 1. For edges 10 and 20 the width is 9 and the sides fall on
        // pixels 10 and 19.
        p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
}

void DeviceContext::fillRect(const DeviceRect& rect, const GdiObject* brush) {
    if (rect.isEmpty() || brush == nullptr) {
        return;
    }
    if (QPainter* p = painter()) {
        p->fillRect(rect.toQRect(), brush->brush);
    }
}

void DeviceContext::patBlt(const DeviceRect& rect) {
    fillRect(rect, state_.brush);
}

void DeviceContext::arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                        int yEnd) {
    const double halfWidth = (right - left) / 2.0;
    const double halfHeight = (bottom - top) / 2.0;
    if (halfWidth <= 0 || halfHeight <= 0) {
        return;
    }
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    // The painter's arc angles are parametric and run counter-clockwise with
    // y up; the end points here are rays from the centre on screen.
    auto parametricDegrees = [&](int x, int y) {
        // Dividing by the half axes turns a ray into the ellipse's own parameter, and the minus
        // sign turns y upward. In a box from (0, 0) to (20, 10), the point (20, 5) gives 0 degrees
        // and (10, 0) gives 90.
        return std::atan2(-(y - cy) / halfHeight, (x - cx) / halfWidth) * 180.0 / std::numbers::pi;
    };
    const double start = parametricDegrees(xStart, yStart);
    double span = parametricDegrees(xEnd, yEnd) - start;
    // The sweep must be positive to run counter-clockwise: from 90 to 0 degrees is -90, which
    // becomes 270. Equal rays give 360, the whole ellipse.
    while (span <= 0) {
        span += 360.0;
    }
    const QRectF box(left, top, right - left - 1, bottom - top - 1);
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, span);
    strokePath(path);
}

void DeviceContext::strokePath(const QPainterPath& path) {
    if (QPainter* p = strokePainter(surface_, *this)) {
        p->setPen(scaledPen(surface_, state_.pen->pen));
        // Without this, a brush left on the painter would fill the path.
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
}

void DeviceContext::drawTextAtBaseline(int x, int y, const QString& text, const QFont* font) {
    if (text.isEmpty()) {
        return;
    }
    if (QPainter* p = painter()) {
        p->setFont(font != nullptr ? *font : state_.font->font);
        p->setPen(qColorFromRef(state_.textColor));
        p->drawText(QPoint(x, y), text);
    }
}

void DeviceContext::writeUnseenText(int x, int y, const QString& text, const QFont& font) {
    // The order matters, as each test guards the pointer that the next one follows.
    if (text.isEmpty() || !surface_ || surface_->device() == nullptr ||
        surface_->device()->paintEngine() == nullptr ||
        surface_->device()->paintEngine()->type() != QPaintEngine::Pdf) {
        return;
    }
    if (QPainter* p = painter()) {
        p->setFont(font);
        p->setPen(QColor(0, 0, 0, 0));
        p->drawText(QPoint(x, y), text);
    }
}

void DeviceContext::gdiComment(const QByteArray& bytes) {
    // Calling an empty std::function would throw, so comments are dropped until a sink is set.
    if (commentSink_) {
        commentSink_(bytes);
    }
}

void DeviceContext::setCommentSink(std::function<void(const QByteArray&)> sink) {
    commentSink_ = std::move(sink);
}

}  // namespace trellion
