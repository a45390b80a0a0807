// The anti-aliased drawing state on a surface: world transform, clip,
// smoothing, compositing, pixel offset and rendering origin, with a stack of
// saved states and a last-status word that failures are kept in.
//
// Coordinates put pixel centres on whole numbers (unless the pixel offset is
// half), which the painter puts half a pixel further; vector drawing is
// shifted by that half pixel, images are not.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/surface.h"

namespace trellion {

enum GraphicsStatus { kStatusOk = 0, kStatusGenericError = 1, kStatusObjectBusy = 4 };

class Graphics : public PainterState {
  public:
    // On a device context's surface, within the clip region it has now;
    // borrowing gives that device context back.
    static std::unique_ptr<Graphics> onDeviceContext(DeviceContext* dc);
    // On an image of its own; borrowing gives a device context on it.
    static std::unique_ptr<Graphics> onSurface(SurfaceRef surface);

    // Borrows the device context; anti-aliased drawing fails (status busy)
    // until it is handed back. Null when it is already borrowed.
    DeviceContext* getHdc();
    void releaseHdc(DeviceContext* dc);
    bool hdcBorrowed() const { return borrowed_; }

    int lastStatus() const { return lastStatus_; }
    void setLastStatus(int status) { lastStatus_ = status; }

    void setSmoothing(bool on);
    bool smoothing() const { return state_.smoothing; }
    void setSourceCopy(bool on);
    bool sourceCopy() const { return state_.sourceCopy; }
    void setPixelOffsetHalf(bool on);
    void setRenderingOrigin(int x, int y);
    QPoint renderingOrigin() const { return state_.renderingOrigin; }
    void setOpacity(double opacity);

    const QTransform& worldTransform() const { return state_.world; }
    void setWorldTransform(const QTransform& transform);
    // Both act before the present transform, as the anti-aliased layer does.
    void translateTransform(double dx, double dy);
    void scaleTransform(double sx, double sy);

    // In device pixels.
    void setClipRect(const QRectF& rect);
    void resetClip();

    int save();
    void restore(int token);

    void drawLine(const QPen& pen, QPointF from, QPointF to);
    void drawPath(const QPen& pen, const QPainterPath& path);
    // The outline of the ellipse in `box`; a circle whose outline cannot
    // reach the clip rectangle (which lies in its hole or beyond it) is not
    // handed to the painter, which would trace all of it.
    void drawEllipse(const QPen& pen, const QRectF& box);
    // The outline of the circular arc in `box` from `start` degrees over
    // `sweep` (counter-clockwise, as the painter's arcs run) of a pen wider
    // than a pixel, filled as the ring or sector it covers; false, having
    // drawn nothing, when the pen or the view is not one it takes.
    bool strokeCircleArcBySpans(const QPen& pen, const QRectF& box, double start, double sweep);
    void fillPath(const QBrush& brush, const QPainterPath& path);
    // The disc of `radius` about `centre` filled with `color`, smoothed,
    // from a kept coverage mask; false, having drawn nothing, when the disc,
    // the view or the clip is not one it takes (the caller fills a path).
    bool stampDisc(const QColor& color, QPointF centre, double radius);
    // One image pixel to one pixel, its top-left pixel at `target`.
    void drawImage(QPointF target, const QImage& image, const QRect& source);
    void clear(const QColor& color);

    void applyTo(QPainter& painter, int variant) const override;

  private:
    Graphics(SurfaceRef surface, DeviceContext* dc);
    // Strokes a circle no wider than its solid pen by stamping its disc.
    bool stampsCircle(const QPen& pen, const QRectF& box);
    bool circleOutlineMissesClip(const QPen& pen, const QRectF& box) const;
    // Whether a fill with `brush` through `painter` goes to the span fill.
    static bool fillsBySpans(const QPainter& painter, const QBrush& brush);
    QPainter* painter(int variant, bool forSpans = false);

    // A graphics made on a device context draws in its logical coordinates.
    QTransform deviceBase_;
    struct State {
        QTransform world;
        std::optional<QPainterPath> clip;
        // The clip when it is a rectangle of whole pixels.
        std::optional<QRect> clipRect;
        bool smoothing = true;
        bool sourceCopy = false;
        bool pixelOffsetHalf = false;
        QPoint renderingOrigin;
        double opacity = 1.0;
    };
    SurfaceRef surface_;
    DeviceContext* dc_;
    std::unique_ptr<DeviceContext> ownDc_;
    bool borrowed_ = false;
    int lastStatus_ = kStatusOk;
    State state_;
    std::vector<State> saved_;
};

// A graphics with the device context it was made on (null when it was made
// around an existing graphics).
struct GraphicsHolder {
    DeviceContext* originDC = nullptr;
    std::unique_ptr<Graphics> graphics;
};

}  // namespace trellion
