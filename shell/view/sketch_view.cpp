#include "shell/view/sketch_view.h"

#include <QPointingDevice>
#include <QTabletEvent>

#include "model/stroke/stroke_recording.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/open_document/document_record.h"
#include "draw/render/band_render.h"
#include "draw/port/color_utilities.h"
#include "draw/port/surface_pixel_ratio.h"
#include "draw/render/view_redraw.h"
#include "draw/render/view_render.h"
#include "draw/view_services.h"
#include "interact/marker_tool/freehand_drawing.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/trackers/point_merge_tracker.h"
#include "model/drag/tracked_drag.h"
#include "model/geometry/rect16_ops.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_order.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/app/engine_loop/held_input.h"
#include "shell/menus/menu_dismiss_watch.h"
#include "shell/app/shell_state.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/view/view_cursors.h"

namespace trellion {

namespace {

constexpr int kDefaultWheelLines = 3;
// The sketch's second colour: its accents and the eraser's frame.
const ColorRef kViewSecondColour = makeColorRef(0, 120, 215);

// The modifiers that came with the event: the state of the keys when the
// button went down, not when the event is handled.
bool shiftHeld(const QInputEvent* event) {
    return event->modifiers().testFlag(Qt::ShiftModifier);
}

bool altHeld(const QInputEvent* event) {
    return event->modifiers().testFlag(Qt::AltModifier);
}

// Moves the pixels by (dx, dy) in place; the strips left behind keep old
// pixels until the scroll's redraw fills them.
void shiftImagePixels(QImage& image, int dx, int dy) {
    const int w = image.width();
    const int h = image.height();
    if (std::abs(dx) >= w || std::abs(dy) >= h) return;
    const int bytesPerPixel = image.depth() / 8;
    const int span = (w - std::abs(dx)) * bytesPerPixel;
    const int from = std::max(-dx, 0) * bytesPerPixel;
    const int to = std::max(dx, 0) * bytesPerPixel;
    auto moveRow = [&](int y) {
        std::memmove(image.scanLine(y + dy) + to, image.constScanLine(y) + from, static_cast<std::size_t>(span));
    };
    if (dy > 0) {
        for (int y = h - 1 - dy; y >= 0; --y) moveRow(y);
    } else {
        for (int y = -dy; y < h; ++y) moveRow(y);
    }
}

// The device pixels a view pixel that the buffer is drawn with: its surface's.
double bufferRatio(const std::unique_ptr<DeviceContext>& dc) {
    return dc ? surfacePixelRatio(dc->surface().get()) : 1.0;
}

// The scroll origin in device pixels, made whole.
QPoint bufferOrigin(const ViewMapping& view, double ratio) {
    return QPoint(static_cast<int>(std::floor(view.sx * ratio + 0.5)),
                  static_cast<int>(std::floor(view.sy * ratio + 0.5)));
}

// Sketch coordinates to the buffer's device pixels.
ViewMapping bufferMapping(const ViewMapping& view, double ratio) {
    const QPoint origin = bufferOrigin(view, ratio);
    return ViewMapping{origin.x(), origin.y(), view.zx * ratio, view.zy * ratio};
}

// The buffer's device context takes the view's origin and zoom.
void mapBufferToView(const std::unique_ptr<DeviceContext>& dc, const ViewMapping& view) {
    if (!dc) return;
    const double ratio = bufferRatio(dc);
    dc->setWindowOrigin(bufferOrigin(view, ratio));
    dc->setWindowScale(view.zx * ratio);
}

// The device pixels that cover view pixels `rect` at `ratio`.
QRect devicePixelsOf(const QRect& rect, double ratio) {
    const int left = static_cast<int>(std::floor(rect.left() * ratio));
    const int top = static_cast<int>(std::floor(rect.top() * ratio));
    const int right = static_cast<int>(std::ceil((rect.right() + 1) * ratio));
    const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) * ratio));
    return QRect(left, top, right - left, bottom - top);
}

ScrollAxis& axisOf(Qt::Orientation orientation, ScrollAxis& h, ScrollAxis& v) {
    return orientation == Qt::Horizontal ? h : v;
}

}  // namespace

CVQDView::CVQDView(CVQDAppDoc* document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document) {
    setObjectName(QStringLiteral("VqdView"));
    viewport()->setObjectName(QStringLiteral("VqdViewport"));
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    port_.window = this;
    // Another drag or redraw soon after takes the same pages without a page
    // fault each; at rest they would only stay resident.
    spanPagesRest_.setSingleShot(true);
    spanPagesRest_.setInterval(kRestAfterMs);
    connect(&spanPagesRest_, &QTimer::timeout, this, [this] { dragPictures_.letSpanPagesGo(); });
    for (auto orientation : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        bar->setSingleStep(kScrollLine);
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, orientation](int action) {
            // Setting the bars from the view's own scroll is no new scroll.
            if (settingBars_) return;
            ScrollStep step = ScrollStep::End;
            switch (action) {
                case QAbstractSlider::SliderSingleStepSub: step = ScrollStep::LineUp; break;
                case QAbstractSlider::SliderSingleStepAdd: step = ScrollStep::LineDown; break;
                case QAbstractSlider::SliderPageStepSub: step = ScrollStep::PageUp; break;
                case QAbstractSlider::SliderPageStepAdd: step = ScrollStep::PageDown; break;
                case QAbstractSlider::SliderMove: step = ScrollStep::Thumb; break;
                case QAbstractSlider::SliderToMinimum: step = ScrollStep::Top; break;
                case QAbstractSlider::SliderToMaximum: step = ScrollStep::Bottom; break;
                default: return;
            }
            scrollStep(orientation, step, bar->sliderPosition());
        });
    }
    document_->views().add(this);
}

CVQDView::~CVQDView() {
    // The pages it showed have no view to place new objects in any more.
    if (DocumentRecord* record = document_->record()) {
        for (Sketch* page : record->pages)
            if (page != nullptr && page->view == asSketchView()) page->view = nullptr;
    }
    document_->views().remove(this);
    if (memoryDC_) memoryDC_->surface()->finish();
    bufferRatio_.reset();
}

CVQDView* sketchViewOf(DocumentView* view) {
    return dynamic_cast<CVQDView*>(view);
}

Sketch* CVQDView::sketch() const {
    return document_->sketch();
}

DeviceRect CVQDView::logicalClientRect() const {
    const Rect16 area = visibleArea();
    return {area.left, area.top, area.right, area.bottom};
}

Rect16 CVQDView::visibleArea() const {
    const QSize size = viewport()->size();
    return viewRectToSketch(mapping_, DeviceRect{0, 0, size.width(), size.height()});
}

ScrollAxis CVQDView::scrollAxis(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? horizontal_ : vertical_;
}

QPoint CVQDView::logicalPointFromGlobal(QPoint global) const {
    const Point16 p = viewPointToSketch(mapping_, viewport()->mapFromGlobal(global));
    return QPoint(p.x, p.y);
}

bool CVQDView::containsGlobal(QPoint global) const {
    return viewport()->isVisible() && viewport()->rect().contains(viewport()->mapFromGlobal(global));
}

void CVQDView::takeZoom() {
    // No container zooms this view: the sketch's own zoom holds on both axes.
    if (zoomTaken_) return;
    const Sketch* shown = sketch();
    double zoom = shown != nullptr && shown->zoom > 0 ? shown->zoom : 1.0;
    if (zoomIsPlain(zoom, zoom)) zoom = 1.0;
    mapping_.zx = zoom;
    mapping_.zy = zoom;
    mapBufferToView(memoryDC_, mapping_);
    zoomTaken_ = true;
}

void CVQDView::addPending(const Rect16& rect) {
    unionRect(pending_, rect);
}

void CVQDView::refresh(bool now) {
    Sketch* shown = sketch();
    if (refreshing_ || shown == nullptr || !initialised_) return;
    refreshing_ = true;
    if (!rectIsEmpty(shown->invalidRect)) {
        Rect16 area = growInvalidForRefresh(shown->invalidRect, boxMargin());
        if (intersectRects(visibleArea(), area)) {
            // A redraw asked for inside a paint that already shows the area
            // needs no paint after it: that one would copy the same pixels
            // again, a second repaint of every drag tick.
            const QRect shownArea = sketchRectToView(mapping_, area).toQRect();
            if (!painting_ || !paintingRect_.contains(shownArea)) viewport()->update(shownArea);
            addPending(area);
            if (now) {
                renderPendingRect();
                if (!painting_) viewport()->repaint(sketchRectToView(mapping_, area).toQRect());
            }
        }
    }
    refreshing_ = false;
}

void CVQDView::invalidateAll() {
    dragPictures_.drop();
    if (Sketch* shown = sketch()) {
        CurrentSketchScope scope(shown);
        sketchInvalidateRect(visibleArea());
    }
    viewport()->update();
}

bool CVQDView::renderPendingRect() {
    Rect16 area = pending_;
    if (!memoryDC_ || sketch() == nullptr || !intersectRects(visibleArea(), area)) return false;
    const SketchDrawingTime drawing;
    lastRender_ = area;
    CurrentSketchScope scope(sketch());
    const Rect16 tracesBefore = sketch()->traceBounds;
    renderArea(area);
    if (!traceLayersMade_ && !rectIsEmpty(sketch()->traceBounds)) {
        // The pass drew the first trace and found no layer for it: the pass
        // runs again with the layers made.
        sketch()->traceBounds = tracesBefore;
        traceLayersMade_ = true;
        ensureOffscreenBuffer();
        renderArea(area);
    }
    pending_ = kEmptyRect16;
    return true;
}

void CVQDView::renderArea(const Rect16& area) {
    ++renders_;
    port_.deviceContext = memoryDC_.get();
    port_.frameRect = {area.left, area.top, area.right, area.bottom};
    const DeviceRect clip = sketchRectToView(bufferMapping(mapping_, bufferRatio(memoryDC_)), area);
    beginViewRender(area, &clip, &port_);
    DrawContext context;
    context.port = &port_;
    // In bands on the pool's workers, with the pixels of one pass; during a
    // drag the still objects come from pictures, with the pixels of a whole pass.
    dragPictures_.setBands(viewBandCount());
    dragPictures_.drawSketchScreen(area, &context);
    endViewRender(&port_);
    memoryDC_->selectClipRect(nullptr);
    memoryDC_->surface()->finish();
    spanPagesRest_.start();
    paintFreehandDrawing(area);
}

void CVQDView::paintFreehandDrawing(const Rect16& area) {
    Sketch* shown = sketch();
    if (shown == nullptr) return;
    const auto qtColour = [](std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    SketchServices* sketches = sketchServices();
    const std::uint32_t background = sketches != nullptr ? sketches->backgroundColor(shown) : 0xFFFFFFu;
    const ViewMapping pixels = bufferMapping(mapping_, bufferRatio(memoryDC_));
    QPainter painter(&buffer_);
    painter.setClipRect(sketchRectToView(pixels, area).toQRect());
    painter.setTransform(QTransform(pixels.zx, 0, 0, pixels.zy, -pixels.sx, -pixels.sy));
    paintFreehandOverlay(painter, shown, qtColour(kViewSecondColour), qtColour(background));
}

VQDPixelBuffer* CVQDView::strokeLayer() {
    if (!initialised_) return nullptr;
    if (!strokeLayerMade_) {
        strokeLayerMade_ = true;
        ensureOffscreenBuffer();
    }
    return &layers_[2];
}

VQDPixelBuffer* CVQDView::strokeScreenLayer() {
    if (strokeLayer() == nullptr || !strokeScreen_.bitmap) return nullptr;
    return &strokeScreen_;
}

void CVQDView::eraseTraceLayers() {
    clearPortLayers(&port_);
}

bool CVQDView::fadeTraceLayers() {
    Sketch* shown = sketch();
    if (shown == nullptr || port_.traceFadeCountdown < 1) return false;
    --port_.traceFadeCountdown;
    CurrentSketchScope scope(shown);
    for (int i = 0; i < 2; ++i) {
        VQDPixelBuffer* layer = port_.layers[static_cast<std::size_t>(i)].bitmap;
        if (layer == nullptr || !layer->bitmap || layer->dirtyIsEmpty()) continue;
        // What the layer held is drawn again, faded or gone.
        sketchInvalidateRect({clampToInt16(layer->dirtyX), clampToInt16(layer->dirtyY),
                              clampToInt16(layer->dirtyX + layer->dirtyWidth),
                              clampToInt16(layer->dirtyY + layer->dirtyHeight)});
        if (port_.traceFadeCountdown >= 1) {
            fadePixelBufferRect(layer, kTraceFadeFactor);
        } else {
            clearPixelBuffer(layer);
        }
    }
    viewport()->update();
    return port_.traceFadeCountdown >= 1;
}

void CVQDView::dropDragPicturesOnceStill() {
    // A drag that ended where its last tick drew leaves nothing to redraw,
    // and so no redraw to let the pictures go.
    Sketch* shown = sketch();
    if (dragPictures_.kept() && (shown == nullptr || measureDragDrawOrder(shown).moving.empty()))
        dragPictures_.drop();
}

void CVQDView::ensureOffscreenBuffer() {
    const QSize size = viewport()->size();
    const int w = std::max(size.width(), 1);
    const int h = std::max(size.height(), 1);
    const int mx = w / 10;
    const int my = h / 10;
    // At the screen's resolution: on a scaled screen each view pixel is
    // several device pixels (or a fraction more), and the sketch is drawn
    // into all of them.
    const double ratio = viewport()->devicePixelRatioF();
    // The trace layers hold sketch units: the visible area and a tenth around
    // it. They are made when the first trace is drawn; most sketches never have one.
    // Their pixels are the screen's, a whole number of them a unit (rounded
    // up at a fractional ratio, and laid smoothly down to it).
    const Rect16 cover = viewRectToSketch(mapping_, DeviceRect{-mx, -my, w + mx, h + my});
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // The last layer holds the Marker's open drawing, whose pixels
        // become the drawing's own: one a unit.
        const bool stroke = i + 1 == layers_.size();
        if (!(traceLayersMade_ || (strokeLayerMade_ && stroke))) continue;
        if (!stroke) setPixelBufferScale(&layers_[i], static_cast<int>(std::ceil(ratio - 1e-9)));
        coverPixelBufferRect(cover.left, cover.top, cover.right, cover.bottom, &layers_[i]);
        port_.layers[i].bitmap = &layers_[i];
    }
    if (strokeLayerMade_) {
        const int scale = static_cast<int>(std::ceil(ratio - 1e-9));
        if (scale > 1) {
            setPixelBufferScale(&strokeScreen_, scale);
            coverPixelBufferRect(cover.left, cover.top, cover.right, cover.bottom, &strokeScreen_);
        } else {
            clearPixelBufferRecord(&strokeScreen_);
        }
    }
    const QSize pixels(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)));
    if (buffer_.size() == pixels && ratio == bufferRatio(memoryDC_) && memoryDC_) return;
    if (memoryDC_) memoryDC_->surface()->finish();
    bufferRatio_.reset();
    memoryDC_.reset();
    dragPictures_.drop();
    buffer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    buffer_.fill(Qt::white);
    auto surface = std::make_shared<Surface>(&buffer_);
    bufferRatio_ = std::make_unique<SurfacePixelRatio>(surface.get(), ratio);
    memoryDC_ = std::make_unique<DeviceContext>(surface);
    mapBufferToView(memoryDC_, mapping_);
    port_.targetDC = memoryDC_.get();
    port_.memoryDC = memoryDC_.get();
    port_.bufferExtent = {0, 0, w, h};
    port_.pageRect = {-w, -h, 2 * w, 2 * h};
    // A new buffer keeps the sketch's own background and the colours that
    // stand out from it.
    Sketch* shown = sketch();
    SketchServices* sketches = sketchServices();
    initContrastColors(&port_, shown != nullptr && sketches != nullptr ? sketches->backgroundColor(shown) : 0xFFFFFFu,
                       kViewSecondColour);
}

void CVQDView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (!initialised_) initialUpdate();
}

void CVQDView::initialUpdate() {
    Sketch* shown = sketch();
    if (shown == nullptr) return;
    DocumentViews& views = document_->views();
    if (views.mainView() == this || views.all().size() == 1) views.setMainView(this);
    CurrentSketchScope scope(shown);
    takeZoom();
    initialised_ = true;
    scrollToSketchOrigin(shown, false);
    updateScrollLayout();
    ensureOffscreenBuffer();
    sketchInvalidateRect(visibleArea());
    addPending(visibleArea());
    // Drawn at the first paint, not here: a window that opens maximised is
    // sized after this, and a large sketch would be drawn twice.
    viewport()->update();
}

void CVQDView::applyAxis(Qt::Orientation orientation) {
    const ScrollAxis& axis = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    settingBars_ = true;
    bar->setRange(axis.minimum, std::max(axis.minimum, axis.maximum - axis.page));
    bar->setPageStep(std::max(axis.page, 1));
    bar->setSliderPosition(axis.position);
    bar->setValue(axis.position);
    settingBars_ = false;
}

void CVQDView::updateScrollLayout() {
    Sketch* shown = sketch();
    const QSize size = viewport()->size();
    // The document's scroll extent: the used bounds grown by 5, else the client area.
    DeviceRect extent{0, 0, size.width(), size.height()};
    if (shown != nullptr && !rectIsEmpty(shown->usedBounds)) {
        const Rect16& b = shown->usedBounds;
        extent = {static_cast<int>(b.left * mapping_.zx) - 5, static_cast<int>(b.top * mapping_.zy) - 5,
                  static_cast<int>(b.right * mapping_.zx) + 5,
                  static_cast<int>(b.bottom * mapping_.zy) + 5};
    }
    auto layout = [](ScrollAxis& axis, int nearSide, int farSide, int client) {
        axis.minimum = std::min(nearSide, axis.position);
        axis.maximum = std::max(farSide, axis.position + client);
        axis.page = client;
    };
    layout(horizontal_, extent.left, extent.right, size.width());
    layout(vertical_, extent.top, extent.bottom, size.height());
    applyAxis(Qt::Horizontal);
    applyAxis(Qt::Vertical);
    mapping_.sx = horizontal_.position;
    mapping_.sy = vertical_.position;
    if (document_->views().mainView() == this) storeVisibleRect();
    mapBufferToView(memoryDC_, mapping_);
}

bool CVQDView::storeVisibleRect() {
    if (!initialised_ || document_->views().mainView() != this || sketch() == nullptr) return false;
    sketch()->window = visibleArea();
    // The page is shown: new captions find free room in its window.
    sketch()->view = asSketchView();
    return true;
}

void CVQDView::moveOrigin(int newSx, int newSy) {
    const int dx = newSx - mapping_.sx;
    const int dy = newSy - mapping_.sy;
    if (dx == 0 && dy == 0) return;
    dragPictures_.drop();
    const QPoint oldOrigin = bufferOrigin(mapping_, bufferRatio(memoryDC_));
    horizontal_.position = newSx;
    vertical_.position = newSy;
    if (!zoomIsPlain(mapping_.zx, mapping_.zy)) {
        // Strips of a zoomed view do not fall on whole sketch units: the
        // whole view is drawn again.
        updateScrollLayout();
        invalidateAll();
        strokeFollowsScroll();
        return;
    }
    updateScrollLayout();
    // The buffer's pixels move by whole device pixels, as far as its origin
    // moved; on a screen scaled by a fraction that may be a little more or
    // less than the view pixels times the ratio.
    const double ratio = bufferRatio(memoryDC_);
    const QPoint shift = bufferOrigin(mapping_, ratio) - oldOrigin;
    if (memoryDC_) {
        memoryDC_->surface()->finish();
        shiftImagePixels(buffer_, -shift.x(), -shift.y());
    }
    // The screen's pixels move too; only the uncovered strip is painted
    // again, but for a fractional ratio, whose screen scroll could land
    // between the buffer's pixels: the whole view is copied again.
    if (ratio == std::floor(ratio)) {
        viewport()->scroll(-dx, -dy);
    } else {
        viewport()->update();
    }
    if (memoryDC_ && sketch() != nullptr) scrollViewBuffer(sketch(), &port_, -dx, -dy);
    if (strokeScreen_.bitmap) scrollPixelBuffer(&strokeScreen_, dx, dy);
    strokeFollowsScroll();
}

void CVQDView::strokeFollowsScroll() {
    // The pointer stays where it was on the screen while the sketch moved
    // under it: the Marker's stroke goes on to the pointer's new place.
    if (strokeRecording().recording == 0 || sketch() == nullptr || sketch() != frontSketch() ||
        document_->views().mainView() != this)
        return;
    CurrentSketchScope scope(sketch());
    const Point16 at = viewPointToSketch(mapping_, lastPointer_.toPoint());
    addStrokePoint(StrokePoint{float(at.x), float(at.y), kPlainWidthFactor});
}

void CVQDView::scrollToSketchOrigin(Sketch* target, bool smooth) {
    takeZoom();
    const int tx = viewCoordinate(target->window.left * mapping_.zx);
    const int ty = viewCoordinate(target->window.top * mapping_.zy);
    if (smooth) {
        scrollAxisTo(horizontal_, tx);
        scrollAxisTo(vertical_, ty);
        const int oldSx = mapping_.sx;
        const int oldSy = mapping_.sy;
        horizontal_.position = oldSx;
        vertical_.position = oldSy;
        moveOrigin(tx, ty);
    } else {
        scrollAxisTo(horizontal_, tx);
        scrollAxisTo(vertical_, ty);
        applyAxis(Qt::Horizontal);
        applyAxis(Qt::Vertical);
        if (tx != mapping_.sx || ty != mapping_.sy) dragPictures_.drop();
        mapping_.sx = tx;
        mapping_.sy = ty;
        mapBufferToView(memoryDC_, mapping_);
        viewport()->update();
    }
    ensureOffscreenBuffer();
    if (!smooth) {
        CurrentSketchScope scope(target);
        sketchInvalidateRect(visibleArea());
    }
    CurrentSketchScope scope(target);
    requestViewRedraw(smooth);
}

void CVQDView::scrollStep(Qt::Orientation orientation, ScrollStep step, int thumb) {
    ScrollAxis axis = axisOf(orientation, horizontal_, vertical_);
    const int target = scrollStepTarget(axis, step, thumb);
    scrollAxisTo(axis, target);
    ScrollAxis& stored = axisOf(orientation, horizontal_, vertical_);
    stored.minimum = axis.minimum;
    stored.maximum = axis.maximum;
    if (orientation == Qt::Horizontal)
        moveOrigin(target, mapping_.sy);
    else
        moveOrigin(mapping_.sx, target);
    applyAxis(orientation);
}

void CVQDView::scrollContentsBy(int, int) {
    // Scrolling goes through scrollStep, which moves the back buffer itself.
}

void CVQDView::paintEvent(QPaintEvent* event) {
    // The pointer is not watched meanwhile: a dragged point does not rest.
    const SketchDrawingTime drawing;
    painting_ = true;
    paintingRect_ = event->rect();
    // In the middle of the engine's work its objects may be half computed:
    // the view shows what it drew before, and draws anew once the work ends.
    const bool engineFree = !engineWorkRunsEvents();
    Sketch* shown = engineFree ? sketch() : nullptr;
    if (shown != nullptr && !rectIsEmpty(shown->invalidRect)) {
        CurrentSketchScope scope(shown);
        requestViewRedraw(true);
    }
    // Moved to a screen of another ratio: the buffer is made again and
    // everything drawn anew.
    if (engineFree && initialised_ && memoryDC_ && viewport()->devicePixelRatioF() != bufferRatio(memoryDC_)) {
        ensureOffscreenBuffer();
        invalidateAll();
        if (shown != nullptr) {
            CurrentSketchScope scope(shown);
            pending_ = visibleArea();
        }
    }
    QRect rect = event->rect();
    if (!rect.isEmpty()) {
        if (engineFree && !rectIsEmpty(pending_)) renderPendingRect();
        rect.adjust(-1, -1, 1, 1);
        QPainter painter(viewport());
        if (memoryDC_) memoryDC_->surface()->finish();
        // Pixel for pixel: the painter's coordinates become device pixels.
        const double ratio = bufferRatio(memoryDC_);
        const QRect pixels = devicePixelsOf(rect, ratio) & buffer_.rect();
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(pixels.topLeft(), buffer_, pixels);
    }
    painting_ = false;
}

void CVQDView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (!initialised_) return;
    updateScrollLayout();
    ensureOffscreenBuffer();
    if (Sketch* shown = sketch()) {
        CurrentSketchScope scope(shown);
        sketchInvalidateRect(visibleArea());
        pending_ = visibleArea();
        requestViewRedraw(true);
    }
    // The redraw above paints at once, while the document window's frame
    // still clips to its old shape: the frame lays out the view before it
    // takes its new size's shape. What it clipped counts as painted, so a
    // window that grows (Tile, Cascade, its edge dragged) kept a band of the
    // window area's grey. The whole view is painted again once the frame
    // has its new shape.
    viewport()->update();
}

void CVQDView::setViewCursor() {
    QCursor cursor(Qt::ArrowCursor);
    if (shellState().busyCursorShown)
        cursor = QCursor(Qt::WaitCursor);
    else if (sketch() != frontSketch())
        cursor = QCursor(Qt::ArrowCursor);
    else if (document_->views().activationClick &&
             QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        cursor = QCursor(Qt::ArrowCursor);
    else
        cursor = cursorForPointerState(pointerShape());
    viewport()->setCursor(cursor);
}

void CVQDView::becomeMainView() {
    DocumentViews& views = document_->views();
    if (views.mainView() == this) return;
    views.setMainView(this);
    storeVisibleRect();
}

void CVQDView::mousePressEvent(QMouseEvent* event) {
    DocumentViews& views = document_->views();
    if (event->button() == Qt::RightButton) {
        CurrentSketchScope scope(sketch());
        onSketchMouseDown(rightPressWord(shiftHeld(event)), viewPointToSketch(mapping_, event->position().toPoint()));
        syncEngineAfterInput(false);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The second press of a double click comes again as the double click
    // itself; the engine sees press, release, double click, release.
    if (event->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) return;
    if (views.swallowClick || isMenuDismissPress(event)) {
        views.swallowClick = false;
        return;
    }
    if (views.activationClick) {
        views.activationClick = false;
        setViewCursor();
    }
    int word = 0;
    if (altHeld(event)) {
        word = 0x10;
        altPress_ = true;
    }
    const Point16 point = viewPointToSketch(mapping_, event->position().toPoint());
    lastPointer_ = event->position();
    word |= pointerPressWord(shiftHeld(event), false);
    {
        CurrentSketchScope scope(sketch());
        onSketchMouseMove(word, point);
        onSketchMouseDown(word, point);
    }
    syncEngineAfterInput(false);
    becomeMainView();
    setViewCursor();
    syncEngineAfterInput(false);
}

void CVQDView::moveStep(Point16 point, int word) {
    {
        CurrentSketchScope scope(sketch());
        onSketchMouseMove(word, point);
    }
    syncEngineAfterInput(false);
    Sketch* shown = sketch();
    // A drag's move is drawn by the heartbeat's next tick, with the step it
    // makes: drawn here, what the move alone invalidated (a merge target lit
    // or darkened) would be drawn first without the step, and the step only
    // once that is done.
    if (shown != nullptr && !rectIsEmpty(shown->invalidRect) && !isTrackedDragActive()) {
        CurrentSketchScope scope(shown);
        requestViewRedraw(true);
    }
}

void CVQDView::mouseMoveEvent(QMouseEvent* event) {
    DocumentViews& views = document_->views();
    if (views.activationClick && event->buttons().testFlag(Qt::LeftButton)) return;
    if (sketch() != frontSketch() || !isActiveWindow()) return;
    lastPointer_ = event->position();
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    moveStep(viewPointToSketch(mapping_, event->position().toPoint()),
             pointerPressWord(shift, altHeld(event)));
    setViewCursor();
}

void CVQDView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    DocumentViews& views = document_->views();
    const Point16 point = viewPointToSketch(mapping_, event->position().toPoint());
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (views.activationClick) {
        views.activationClick = false;
        views.swallowClick = false;
        moveStep(point, pointerPressWord(shift, altHeld(event)));
        return;
    }
    altPress_ = false;
    {
        CurrentSketchScope scope(sketch());
        onSketchMouseUp(pointerPressWord(shift, false), point);
    }
    syncEngineAfterInput(false);
    dropDragPicturesOnceStill();
    becomeMainView();
    setViewCursor();
}

void CVQDView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    {
        CurrentSketchScope scope(sketch());
        onSketchDoubleClick(pointerPressWord(shift, false),
                            viewPointToSketch(mapping_, event->position().toPoint()));
    }
    syncEngineAfterInput(false);
}

void CVQDView::tabletEvent(QTabletEvent* event) {
    // The viewport's packets, passed up unaccepted, were taken there.
    event->ignore();
}

void CVQDView::penPacket(QTabletEvent* event) {
    switch (event->type()) {
        case QEvent::TabletPress:
        case QEvent::TabletMove: {
            if (event->type() == QEvent::TabletMove && !event->buttons().testFlag(Qt::LeftButton)) break;
            penStroke_ = true;
            // A pen without pressure draws at half the stroke width.
            const QPointingDevice* pen = event->pointingDevice();
            const bool pressure = pen != nullptr && pen->capabilities().testFlag(QInputDevice::Capability::Pressure);
            constexpr int kPressureSteps = 1000;
            const float factor = pressure ? inkWidthFactor(static_cast<std::int32_t>(event->pressure() * kPressureSteps),
                                                           0, kPressureSteps)
                                          : kPlainWidthFactor;
            const QPointF at = event->position();
            appendInkPoint(ink_, StrokePoint{float(at.x()), float(at.y()), factor});
            break;
        }
        case QEvent::TabletRelease:
            endInkStroke(ink_);
            break;
        default:
            break;
    }
    // The pen's pointer events come next and carry the stroke on.
    event->ignore();
}

bool CVQDView::takeInkPoints(InkTake mode) {
    if (!penStroke_) return false;
    const TakenInk taken = takeInk(ink_, mode);
    // A stroke that starts without the pen's points is the pointer's; after
    // a stop the next one may be.
    if (mode == InkTake::Start && taken.points.empty()) {
        penStroke_ = false;
        return false;
    }
    if (mode == InkTake::Stop) penStroke_ = false;
    // With the pen style that follows the pen, a pen that reports the ends
    // of its strokes draws discs, one that does not a smooth curve.
    constexpr std::int32_t kPenStyleFollowsPen = 2;
    if (globalPreferences().markerInk == kPenStyleFollowsPen)
        strokeRecording().returnMode = taken.strokesEnded ? kStrokeDiscs : kStrokeSmooth;
    std::vector<StrokePoint> inSketch;
    inSketch.reserve(taken.points.size());
    for (const StrokePoint& p : taken.points) {
        lastPointer_ = QPointF(p.x, p.y);
        const Point16 at = viewPointToSketch(mapping_, QPoint(qRound(p.x), qRound(p.y)));
        inSketch.push_back(StrokePoint{float(at.x), float(at.y), p.width});
    }
    addStrokePoints(inSketch.data(), inSketch.size());
    return true;
}

void CVQDView::wheelEvent(QWheelEvent* event) {
    Sketch* front = frontSketch();
    if (front == nullptr || front != sketch()) return;
    const int lines = QApplication::wheelScrollLines() > 0 ? QApplication::wheelScrollLines()
                                                           : kDefaultWheelLines;
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0) {
        const int units = wheelScrollUnits(delta.y(), lines);
        front->window.top = clampToInt16(front->window.top - units);
    }
    if (delta.x() != 0) {
        const int units = wheelScrollUnits(-delta.x(), lines);  // positive x tilts left
        front->window.left = clampToInt16(front->window.left + units);
    }
    if (auto* main = sketchViewOf(document_->views().mainView())) main->scrollToSketchOrigin(front, true);
    event->accept();
}

bool CVQDView::viewportEvent(QEvent* event) {
    // The pen's packets on the viewport, taken here once: left unaccepted,
    // so that the pen's pointer events follow, but not passed up to the view.
    switch (event->type()) {
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            penPacket(static_cast<QTabletEvent*>(event));
            return true;
        default:
            break;
    }
    // Mouse events reach the handlers above; the area's own wheel scrolling is replaced.
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace trellion
