/*
 * Carries a drawing state (transform, clip, smoothing, opacity) and draws lines, paths, discs and
 * images with it on a surface. Setters change only the state; a drawing call asks the surface for
 * a painter, and applyTo is what writes the state onto one. Circles and translucent fills first
 * try quicker routes that write coverage straight into the image, and fall back to the painter
 * when a condition fails. While the device context is lent out by getHdc, drawing calls get no
 * painter and draw nothing until releaseHdc.
 */
#include "draw/port/anti_aliased/graphics.h"

#include <algorithm>
#include <cmath>

#include "draw/port/anti_aliased/disc_stamp.h"
#include "draw/port/surface_pixel_ratio.h"

namespace trellion {

namespace {
// Outlines and fills use the vector variant, which applyTo shifts by half a pixel; images and
// clear use the other, which has no shift.
constexpr int kVectorVariant = 0;
constexpr int kImageVariant = 1;
}  // namespace

Graphics::Graphics(SurfaceRef surface, DeviceContext* dc) : surface_(std::move(surface)), dc_(dc) {}

// The context's mapping and clip are copied here, so the graphics keeps those of this moment. The
// context itself is held by plain pointer and stays the caller's.
std::unique_ptr<Graphics> Graphics::onDeviceContext(DeviceContext* dc) {
    if (dc == nullptr || !dc->surface()) {
        return nullptr;
    }
    auto graphics = std::unique_ptr<Graphics>(new Graphics(dc->surface(), dc));
    graphics->deviceBase_ = dc->logicalToDevice();
    // It also draws within the clip region the context has when it is made.
    if (const std::optional<QRegion>& clip = dc->clipRegion()) {
        QPainterPath path;
        path.addRegion(*clip);
        graphics->state_.clip = path;
        // A region of one rectangle is also kept as a rectangle, which the span, stamp and tile
        // routes need: they cannot take a clip that exists only as a path.
        if (clip->rectCount() == 1) {
            graphics->state_.clipRect = clip->boundingRect();
        }
    }
    return graphics;
}

// Without a caller's context it makes and owns one on the same surface, so getHdc still has
// something to lend. deviceBase_ is left as constructed.
std::unique_ptr<Graphics> Graphics::onSurface(SurfaceRef surface) {
    if (!surface) {
        return nullptr;
    }
    auto graphics = std::unique_ptr<Graphics>(new Graphics(surface, nullptr));
    graphics->ownDc_ = std::make_unique<DeviceContext>(surface);
    graphics->dc_ = graphics->ownDc_.get();
    return graphics;
}

// One loan at a time: a second call before releaseHdc gets null and the busy status.
DeviceContext* Graphics::getHdc() {
    if (borrowed_) {
        lastStatus_ = kStatusObjectBusy;
        return nullptr;
    }
    borrowed_ = true;
    return dc_;
}

void Graphics::releaseHdc(DeviceContext* dc) {
    // A context other than the lent one is ignored and the loan stays open.
    if (borrowed_ && dc == dc_) {
        borrowed_ = false;
    }
}

void Graphics::setSmoothing(bool on) {
    state_.smoothing = on;
    stateChanged();
}

void Graphics::setSourceCopy(bool on) {
    state_.sourceCopy = on;
    stateChanged();
}

// When on, applyTo leaves out the half-pixel shift of vector drawing, so a whole coordinate falls
// on a pixel's edge instead of its centre.
void Graphics::setPixelOffsetHalf(bool on) {
    state_.pixelOffsetHalf = on;
    stateChanged();
}

void Graphics::setRenderingOrigin(int x, int y) {
    state_.renderingOrigin = QPoint(x, y);
    stateChanged();
}

void Graphics::setOpacity(double opacity) {
    state_.opacity = opacity;
    stateChanged();
}

void Graphics::setWorldTransform(const QTransform& transform) {
    state_.world = transform;
    stateChanged();
}

// The new step goes on the left, so it acts on points before the transform already set. After
// scaleTransform(2, 2) and translateTransform(10, 0), x = 1 becomes 11 and then 22.
void Graphics::translateTransform(double dx, double dy) {
    state_.world = QTransform::fromTranslate(dx, dy) * state_.world;
    stateChanged();
}

void Graphics::scaleTransform(double sx, double sy) {
    state_.world = QTransform::fromScale(sx, sy) * state_.world;
    stateChanged();
}

void Graphics::setClipRect(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    state_.clip = path;
    state_.clipRect.reset();
    // Only a rectangle on whole numbers survives the round trip: (0, 0, 10, 10) is kept as a
    // rectangle too, while (0.5, 0, 10, 10) stays a path. The reset above drops an earlier
    // rectangle that would otherwise outrank the new path in applyTo.
    if (QRectF(rect.toRect()) == rect) {
        state_.clipRect = rect.toRect();
    }
    stateChanged();
}

void Graphics::resetClip() {
    state_.clip.reset();
    state_.clipRect.reset();
    stateChanged();
}

// The token is the depth of the stack after the push, so the first is 1 and 0 names no saved
// state.
int Graphics::save() {
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

void Graphics::restore(int token) {
    if (token < 1 || token > static_cast<int>(saved_.size())) {
        return;
    }
    // Goes back to the state of that save and drops it with any made later: after tokens 1 and 2,
    // restore(1) empties the stack and a later restore(2) is ignored.
    state_ = saved_[static_cast<std::size_t>(token - 1)];
    saved_.resize(static_cast<std::size_t>(token - 1));
    stateChanged();
}

void Graphics::applyTo(QPainter& painter, int variant) const {
    // The clip is in device pixels, so it has to be set before the drawing transform goes on.
    painter.resetTransform();
    if (state_.clipRect) {
        // The same area as the path, which a device that records its
        // drawing (a print preview's page) plays back far faster.
        painter.setClipRect(*state_.clipRect);
    } else if (state_.clip) {
        painter.setClipPath(*state_.clip);
    } else {
        painter.setClipping(false);
    }
    // World first, then device. circleOutlineMissesClip builds the same product and the same shift
    // without a painter; the two have to stay alike, or circles would be skipped wrongly.
    QTransform transform = state_.world * deviceBase_;
    // At a pixel ratio of 1 a vector coordinate of 5 lands on 5.5, a pixel's centre, so a line one
    // pixel wide covers one row instead of half of two.
    if (variant == kVectorVariant && !state_.pixelOffsetHalf) {
        // Half a pixel of the drawing's own, however many device pixels it has.
        const double half = surfacePixelRatio(surface_.get()) / 2;
        transform = transform * QTransform::fromTranslate(half, half);
    }
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing, state_.smoothing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, state_.smoothing);
    painter.setCompositionMode(state_.sourceCopy ? QPainter::CompositionMode_Source
                                                 : QPainter::CompositionMode_SourceOver);
    painter.setOpacity(state_.opacity);
    // The rendering origin is a device position; the painter takes its brush
    // origin in the coordinates it draws in.
    painter.setBrushOrigin(transform.inverted().map(QPointF(state_.renderingOrigin)));
}

// Null when the context is lent out or the surface has no painter, with the reason in lastStatus_;
// callers then skip their drawing. `forSpans` tells the surface that the caller may lay spans
// itself.
QPainter* Graphics::painter(int variant, bool forSpans) {
    if (borrowed_) {
        lastStatus_ = kStatusObjectBusy;
        return nullptr;
    }
    QPainter* p = surface_->painterFor(*this, variant, forSpans);
    if (p == nullptr) {
        lastStatus_ = kStatusGenericError;
    }
    return p;
}

void Graphics::drawLine(const QPen& pen, QPointF from, QPointF to) {
    if (QPainter* p = painter(kVectorVariant)) {
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawLine(from, to);
    }
}

void Graphics::drawPath(const QPen& pen, const QPainterPath& path) {
    if (QPainter* p = painter(kVectorVariant)) {
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
}

bool Graphics::fillsBySpans(const QPainter& painter, const QBrush& brush) {
    // Translucent solid colours, smoothed, over premultiplied pixels: the
    // library would hand their spans to its threads and wait.
    const int alpha = brush.color().alpha();
    const QPaintDevice* device = painter.device();
    // The span fill is handed only a path, a transform, a colour and a clip. Painter settings it
    // would not see, such as an opacity below 1 or another composition mode, therefore rule it
    // out, and so does a projective transform.
    return brush.style() == Qt::SolidPattern && alpha > 0 && alpha < 255 &&
           painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0 && !painter.viewTransformEnabled() &&
           painter.transform().type() <= QTransform::TxShear && device != nullptr &&
           device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied;
}

// Strokes a circle, or an arc of it with angles in degrees, by filling the ring its pen covers.
// False means the caller has to draw the outline another way. Arcs need flat caps, because the
// sector built below has straight ends.
bool Graphics::strokeCircleArcBySpans(const QPen& pen, const QRectF& given, double start,
                                      double sweep) {
    const bool whole = std::fabs(sweep) >= 360;
    const QBrush& brush = pen.brush();
    // A circle's box made from its centre and radius may be wider than high
    // by a rounding of its corners: it is still the circle.
    const double size = (given.width() + given.height()) / 2;
    if (pen.style() != Qt::SolidLine || brush.style() != Qt::SolidPattern ||
        (!whole && pen.capStyle() != Qt::FlatCap) || !(size > 0) ||
        std::fabs(given.width() - given.height()) > size * 1e-9) {
        return false;
    }
    // Squares the box about its own centre, so that the tiny difference allowed above does not
    // reach the ring.
    const QRectF box(given.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    QPainter* p = painter(kVectorVariant, true);
    if (p == nullptr || !p->testRenderHint(QPainter::Antialiasing) ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver || p->opacity() != 1.0 ||
        p->viewTransformEnabled() || p->device() == nullptr ||
        p->device()->devType() != QInternal::Image ||
        static_cast<const QImage*>(p->device())->format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QTransform transform = p->transform();
    const double scale = std::fabs(transform.m11());
    // Only an equal scale both ways, mirrored or not, keeps the circle round and its pen even; the
    // ring is built before the transform and relies on that.
    if (transform.type() > QTransform::TxScale || scale != std::fabs(transform.m22()) || !(scale > 0)) {
        return false;
    }
    // Pens of a pixel or less take the painter's own quick path.
    const double device = pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale;
    if (!(device > 1.0)) {
        return false;
    }
    // A circle's outline is the ring between two circles half a pen inside
    // and outside it; an arc's, with flat caps, the ring's sector. Filled,
    // it gives the stroker's pixels without the stroker.
    const double half = (pen.isCosmetic() ? pen.widthF() / scale : pen.widthF()) / 2;
    // A box 10 wide with a pen of 2 gives circles 12 and 8 wide. A cosmetic pen's width was
    // divided by the scale because the transform multiplies it again: 4 device pixels at scale 2
    // is 2 here.
    const QRectF outer = box.adjusted(-half, -half, half, half);
    const QRectF inner = box.adjusted(half, half, -half, -half);
    QPainterPath ring;
    if (whole) {
        // Odd-even filling makes the inner circle a hole. A pen as wide as the circle leaves no
        // inner circle, and the result is a full disc.
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(outer);
        if (inner.width() > 0) {
            ring.addEllipse(inner);
        }
    } else {
        ring.setFillRule(Qt::WindingFill);
        ring.arcMoveTo(outer, start);
        // Out along the outer arc and back along the inner one, which arcTo joins with a straight
        // edge; closing the path makes the other end. With no inner circle the sector comes to a
        // point at the centre.
        ring.arcTo(outer, start, sweep);
        if (inner.width() > 0) {
            ring.arcTo(inner, start + sweep, -sweep);
        } else {
            ring.lineTo(box.center());
        }
        ring.closeSubpath();
    }
    auto* image = static_cast<QImage*>(p->device());
    const QRect* clipRect = state_.clipRect ? &*state_.clipRect : nullptr;
    // The fill clips to a rectangle only, so a clip known just as a path is left to the painter.
    if (state_.clip && clipRect == nullptr) {
        return false;
    }
    return surface_->spanFill().fill(*image, ring, transform, qPremultiply(brush.color().rgba()),
                                     clipRect != nullptr ? *clipRect : image->rect(),
                                     FillTileMask::active());
}

// True only when the outline surely touches no pixel of the clip, so drawEllipse can drop it
// before asking for a painter. That happens when the circle lies beyond the clip, or when the clip
// lies wholly within the circle's hole. In doubt it answers false and the circle is drawn.
bool Graphics::circleOutlineMissesClip(const QPen& pen, const QRectF& box) const {
    const double size = std::max(box.width(), box.height());
    if (!state_.clipRect || std::fabs(box.width() - box.height()) > size * 1e-9) {
        return false;
    }
    QTransform transform = state_.world * deviceBase_;
    if (!state_.pixelOffsetHalf) {
        const double half = surfacePixelRatio(surface_.get()) / 2;
        transform = transform * QTransform::fromTranslate(half, half);
    }
    const double scale = std::fabs(transform.m11());
    if (transform.type() > QTransform::TxScale || scale != std::fabs(transform.m22())) {
        return false;
    }
    const QPointF centre = transform.map(box.center());
    const double radius = size / 2 * scale;
    const double width = std::max(pen.isCosmetic() ? pen.widthF() : pen.widthF() * scale, 1.0);
    // A whole pen width beyond the outline covers its anti-aliased edge and
    // any cap; the curves the painter flattens the circle into stray less
    // than a thousandth of the radius.
    const double reach = width + 2 + radius / 1000;
    const QRect& clip = *state_.clipRect;
    const double left = clip.left();
    // QRect's right and bottom name the last pixel inside, so the far edge is one further.
    const double right = clip.right() + 1.0;
    const double top = clip.top();
    const double bottom = clip.bottom() + 1.0;
    // The distance from the centre to the nearest point of the clip, 0 along an axis where the
    // centre is within it; farX and farY reach to its furthest corner.
    const double dx = std::max({left - centre.x(), 0.0, centre.x() - right});
    const double dy = std::max({top - centre.y(), 0.0, centre.y() - bottom});
    const double farX = std::max(std::fabs(left - centre.x()), std::fabs(right - centre.x()));
    const double farY = std::max(std::fabs(top - centre.y()), std::fabs(bottom - centre.y()));
    // With a clip from 0 to 100 both ways, centre (50, 50), radius 500 and width 1, reach is 3.5;
    // the furthest corner, 70.7 away, is short of 496.5, so nothing shows.
    return std::hypot(dx, dy) > radius + reach || std::hypot(farX, farY) < radius - reach;
}

bool Graphics::stampsCircle(const QPen& pen, const QRectF& box) {
    // A circle no wider than its pen has no hole: its outline is the disc
    // half a pen beyond it, as the ring the spans fill would be.
    const double size = (box.width() + box.height()) / 2;
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
        pen.isCosmetic() || !(size > 0) || std::fabs(box.width() - box.height()) > size * 1e-9 ||
        size > pen.widthF()) {
        return false;
    }
    // Multiplying the two m11 terms gives the scale only when neither transform rotates or shears;
    // stampDisc checks the full transform before it draws.
    const double scale = std::fabs(state_.world.m11() * deviceBase_.m11());
    if (!(pen.widthF() * scale > 1.0)) {
        return false;
    }
    // Half the circle plus half the pen: a circle 2 wide with a pen of 4 is a disc of radius 3.
    return stampDisc(pen.color(), box.center(), (size + pen.widthF()) / 2);
}

// Tries the cheapest answer first: nothing to draw, a stamped disc, a ring of spans, and last the
// painter's own stroke. Each earlier route reports false when it does not apply, so the order
// affects cost and not whether the circle appears.
void Graphics::drawEllipse(const QPen& pen, const QRectF& box) {
    if (circleOutlineMissesClip(pen, box)) {
        return;
    }
    if (stampsCircle(pen, box) || strokeCircleArcBySpans(pen, box, 0, 360)) {
        return;
    }
    QPainterPath path;
    path.addEllipse(box);
    drawPath(pen, path);
}

// Prefers spans for translucent solid colours, then the surface's fill tile, then the painter.
// Both shortcuts need a clip that is absent or a plain rectangle.
void Graphics::fillPath(const QBrush& brush, const QPainterPath& path) {
    if (QPainter* p = painter(kVectorVariant, true)) {
        const QRect* clipRect = state_.clipRect ? &*state_.clipRect : nullptr;
        const bool tileCanClip = !state_.clip || clipRect != nullptr;
        if (tileCanClip && fillsBySpans(*p, brush)) {
            auto* image = static_cast<QImage*>(p->device());
            const QRect clip = clipRect != nullptr ? *clipRect : image->rect();
            if (surface_->spanFill().fill(*image, path, p->transform(), qPremultiply(brush.color().rgba()),
                                          clip, FillTileMask::active())) {
                return;
            }
        }
        // Drawn by the painter: what waits as spans goes first.
        surface_->flushSpans();
        if (!tileCanClip || !surface_->translucentFillTile().fill(*p, path, brush, clipRect)) {
            p->fillPath(path, brush);
        }
    }
}

// `centre` and `radius` are in world units. False leaves the disc to the caller, which is also the
// answer for a colour of alpha 0 and while a tile mask is active, since the stamp takes no mask.
bool Graphics::stampDisc(const QColor& color, QPointF centre, double radius) {
    if (color.alpha() == 0 || (state_.clip && !state_.clipRect)) {
        return false;
    }
    QPainter* p = painter(kVectorVariant);
    if (p == nullptr || !p->testRenderHint(QPainter::Antialiasing) ||
        p->compositionMode() != QPainter::CompositionMode_SourceOver || p->opacity() != 1.0 ||
        p->viewTransformEnabled() || p->device() == nullptr ||
        p->device()->devType() != QInternal::Image ||
        static_cast<const QImage*>(p->device())->format() != QImage::Format_ARGB32_Premultiplied ||
        FillTileMask::active() != nullptr) {
        return false;
    }
    const QTransform transform = p->transform();
    const double scale = std::fabs(transform.m11());
    if (transform.type() > QTransform::TxScale || scale != std::fabs(transform.m22())) {
        return false;
    }
    auto* image = static_cast<QImage*>(p->device());
    // The qualified name is needed, as the method hides the free function of the same name. The
    // radius limit applies after scaling: at scale 2 a radius of 3 is stamped as 6, while 5
    // becomes 10, above the limit of 8, and is refused.
    return trellion::stampDisc(*image, transform.map(centre), radius * scale,
                               qPremultiply(color.rgba()),
                               state_.clipRect ? *state_.clipRect : image->rect());
}

void Graphics::drawImage(QPointF target, const QImage& image, const QRect& source) {
    if (QPainter* p = painter(kImageVariant)) {
        p->drawImage(target, image, source);
    }
}

// Covers the whole device whatever the clip and transform. Source mode lets a transparent colour
// replace the pixels instead of blending over them, and save and restore give the shared painter
// its settings back.
void Graphics::clear(const QColor& color) {
    if (QPainter* p = painter(kImageVariant)) {
        p->save();
        p->resetTransform();
        p->setClipping(false);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->fillRect(
            QRect(QPoint(0, 0),
                  p->device() ? QSize(p->device()->width(), p->device()->height()) : QSize()),
            color);
        p->restore();
    }
}

}  // namespace trellion
