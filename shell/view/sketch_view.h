// The sketch view: shows a document's current page from a back buffer that
// the engine's drawing pass fills, maps the pointer between view pixels and
// sketch coordinates, scrolls, and turns mouse and wheel events into the
// engine's pointer calls. The engine never paints: it grows the sketch's
// invalid rectangle and the refresh cycle renders that part into the buffer.
//
// Sketch coordinates and pointer positions are in view (logical) pixels, one
// sketch unit a view pixel at zoom 1: a click lands on the same sketch point,
// and a pick distance is as many view pixels, at any device-pixel ratio. The
// back buffer is in the screen's device pixels, so on a screen scaled by 1.5
// or 2 the sketch is drawn as it looks unscaled, only sharper.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>
#include <array>
#include <memory>

#include "draw/port/immediate_mode/device_context.h"
#include "draw/render/drag_pictures.h"
#include "document/printing/print_mode.h"
#include "model/stroke/ink_points.h"
#include "draw/port/draw_port.h"
#include "draw/render/pixel_buffer.h"
#include "shell/documents/document_view.h"
#include "shell/view/view_mapping.h"

namespace trellion {

class CVQDAppDoc;
class SurfacePixelRatio;
struct GObj;
struct Sketch;
struct SketchView;

class CVQDView : public QAbstractScrollArea, public DocumentView {
  public:
    explicit CVQDView(CVQDAppDoc* document, QWidget* parent = nullptr);
    ~CVQDView() override;

    // DocumentView.
    void refresh(bool now) override;
    void invalidateAll() override;
    QPoint logicalPointFromGlobal(QPoint global) const override;
    bool containsGlobal(QPoint global) const override;

    CVQDAppDoc* document() const { return document_; }
    DrawPort* port() { return &port_; }
    // What printing the view's sketch lays its pages out with.
    PrintInfo& printInfo() { return printInfo_; }
    // The pen points gathered since the last take go into the stroke, in
    // sketch coordinates with their width factors; false when the pen is not
    // drawing the stroke, so that the pointer's own points make it.
    bool takeInkPoints(InkTake mode);
    const InkRing& inkRing() const { return ink_; }
    // The layer the Marker's open drawing is drawn into, made on first use
    // and covering what the view shows; null before the view is set up.
    VQDPixelBuffer* strokeLayer();
    // The open drawing at the screen's resolution; null on an unscaled screen.
    VQDPixelBuffer* strokeScreenLayer();
    const QImage& backBuffer() const { return buffer_; }
    // What the view keeps of the still objects while a drag moves others.
    const DragPictures& dragPictures() const { return dragPictures_; }
    // How many times the view has drawn the sketch into its back buffer.
    int renders() const { return renders_; }
    // How long after its last render the view counts as at rest.
    static constexpr int kRestAfterMs = 2000;
    ViewMapping mapping() const { return mapping_; }
    // The client area in sketch coordinates, and in the buffer's logical ones.
    Rect16 visibleArea() const;
    DeviceRect logicalClientRect() const;
    Rect16 pendingRect() const { return pending_; }
    ScrollAxis scrollAxis(Qt::Orientation orientation) const;

    // Renders what is pending into the back buffer; false when nothing lay
    // inside the visible area (the pending rectangle is then kept).
    bool renderPendingRect();
    // Clears the trace layers: the traces are erased.
    void eraseTraceLayers();
    // One step of trace fading: the trace layers fade, or are cleared when
    // the countdown runs out. False when the view has no countdown left.
    bool fadeTraceLayers();
    // Scrolls so that the sketch's visible rectangle's top-left is the view's.
    void scrollToSketchOrigin(Sketch* sketch, bool smooth);
    void updateScrollLayout();
    // One scroll-bar step on an axis.
    void scrollStep(Qt::Orientation orientation, ScrollStep step, int thumb = 0);
    // Stores the client area as the sketch's visible rectangle when this is
    // the document's main view.
    bool storeVisibleRect();
    // The cursor of the engine's pointer state (or the wait or plain arrow).
    void setViewCursor();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    // Images dragged from outside become pictures (shell/view/view_drops.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // What the model keeps of the view of a shown page: only whether there is one.
    SketchView* asSketchView() { return reinterpret_cast<SketchView*>(this); }
    Sketch* sketch() const;
    void initialUpdate();
    // One pen packet on the viewport into the ring.
    void penPacket(QTabletEvent* event);
    void takeZoom();
    void ensureOffscreenBuffer();
    void renderArea(const Rect16& area);
    // The Marker's open drawing over the rendered area.
    void paintFreehandDrawing(const Rect16& area);
    void dropDragPicturesOnceStill();
    void addPending(const Rect16& rect);
    void moveOrigin(int newSx, int newSy);
    void strokeFollowsScroll();
    void applyAxis(Qt::Orientation orientation);
    void moveStep(Point16 point, int word);
    void becomeMainView();
    // Whether the engine takes a drop at the event's point; with
    // `wantTarget` the object the images would go to in *target.
    bool dropPointAccepted(const QDropEvent* event, bool wantTarget, Point16* point, GObj** target);
    void endDropTrackingIfActive();

    CVQDAppDoc* document_;
    DrawPort port_;
    PrintInfo printInfo_;
    // The pen's points between two pointer moves; the pen's own pointer
    // events follow them.
    InkRing ink_;
    // The pen touched down since the last stroke stopped.
    bool penStroke_ = false;
    QImage buffer_;
    // The screen's device pixels a view pixel, given to the buffer's surface.
    std::unique_ptr<SurfacePixelRatio> bufferRatio_;
    std::unique_ptr<DeviceContext> memoryDC_;
    std::array<VQDPixelBuffer, 3> layers_;
    bool traceLayersMade_ = false;
    bool strokeLayerMade_ = false;
    // The Marker's open drawing as shown on a scaled screen: its strokes
    // inked at the screen's pixels beside the unit layer a commit takes.
    VQDPixelBuffer strokeScreen_;
    // Dropped whenever the buffer's pixels stop standing where they were drawn.
    DragPictures dragPictures_;
    // Started by every render: when it runs out the view is at rest, and
    // the pages its passes kept their fills' spans in go back to the system.
    QTimer spanPagesRest_;
    ViewMapping mapping_;
    bool zoomTaken_ = false;
    ScrollAxis horizontal_;
    ScrollAxis vertical_;
    Rect16 pending_ = kEmptyRect16;
    Rect16 lastRender_ = kEmptyRect16;
    int renders_ = 0;
    bool initialised_ = false;
    bool painting_ = false;
    // The view pixels the paint under way shows, while painting_.
    QRect paintingRect_;
    bool refreshing_ = false;
    bool altPress_ = false;
    bool settingBars_ = false;
    QPointF lastPointer_;
    // The drag in progress: whether the engine tracks it, and its droppable items.
    bool dropTracking_ = false;
    int dropItems_ = 0;
};

// The view of a window under the pointer, for the document's capture hand-over.
CVQDView* sketchViewOf(DocumentView* view);

}  // namespace trellion
