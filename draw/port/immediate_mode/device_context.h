// The immediate-mode drawing state on a surface: selected font, pen and
// brush, text colour, background mode, raster operation, clip region and
// current position, with a stack of saved states.
//
// It keeps the immediate layer's pixel rules: lines leave out their end
// pixel, rectangles cover left..right-1 and top..bottom-1, drawing is never
// anti-aliased.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRegion>
#include <QTransform>
#include <functional>
#include <optional>
#include <vector>

#include "draw/port/immediate_mode/device_rect.h"
#include "draw/port/immediate_mode/gdi_objects.h"
#include "draw/port/surface.h"

namespace trellion {

inline constexpr int kRopNot = 6;       // inverts the destination
inline constexpr int kRopCopyPen = 13;  // the ordinary one
inline constexpr int kBackgroundTransparent = 1;
inline constexpr int kBackgroundOpaque = 2;

class DeviceContext : public PainterState {
  public:
    explicit DeviceContext(SurfaceRef surface);

    const SurfaceRef& surface() const { return surface_; }

    // Selects a font, pen or brush and returns the one it replaces.
    GdiObject* selectObject(GdiObject* object);
    GdiObject* selectedFont() const { return state_.font; }
    GdiObject* selectedPen() const { return state_.pen; }
    GdiObject* selectedBrush() const { return state_.brush; }

    ColorRef setTextColor(ColorRef color);
    ColorRef textColor() const { return state_.textColor; }
    int setBackgroundMode(int mode);
    int backgroundMode() const { return state_.backgroundMode; }
    int setRop2(int rop);
    int rop2() const { return state_.rop2; }

    // The logical point drawn at the device's top-left pixel; drawing is in
    // logical coordinates. A view moves it when it scrolls.
    QPoint setWindowOrigin(QPoint origin);
    QPoint windowOrigin() const { return state_.windowOrigin; }
    // A zoomed view draws each logical unit as `scale` device pixels; the
    // origin stays in device pixels: device = logical · scale − origin.
    void setWindowScale(double scale);
    double windowScale() const { return state_.windowScale; }
    QTransform logicalToDevice() const;

    // In device pixels; null removes the clip region.
    void selectClipRect(const DeviceRect* rect);
    // In logical coordinates.
    void intersectClipRect(const DeviceRect& rect);
    const std::optional<QRegion>& clipRegion() const { return state_.clip; }

    // Returns the new save level (1 for the first save).
    int saveDC();
    // A negative level counts back from the last save; false when there is
    // no such level.
    bool restoreDC(int level);
    int saveLevel() const { return static_cast<int>(saved_.size()); }

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void polyline(const QPoint* points, int count);
    void polygon(const QPoint* points, int count);
    void rectangle(int left, int top, int right, int bottom);
    void fillRect(const DeviceRect& rect, const GdiObject* brush);
    // Fills with the selected brush.
    void patBlt(const DeviceRect& rect);
    // The counter-clockwise arc of the ellipse in the box from the ray
    // through (xStart, yStart) to the ray through (xEnd, yEnd).
    void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

    // Text in the text colour with its baseline at y, in `font` (the
    // selected font unless another is given); a transparent background.
    void drawTextAtBaseline(int x, int y, const QString& text, const QFont* font = nullptr);
    // Text that is read but not seen, for a mark drawn as a shape: on a
    // surface that keeps a text layer (a PDF page) it is written there fully
    // transparent, so that the page's text holds it; elsewhere nothing.
    void writeUnseenText(int x, int y, const QString& text, const QFont& font);

    // Comment records reach a metafile recorder only; other surfaces drop them.
    void gdiComment(const QByteArray& bytes);
    void setCommentSink(std::function<void(const QByteArray&)> sink);

    void applyTo(QPainter& painter, int variant) const override;

  private:
    struct State {
        GdiObject* font;
        GdiObject* pen;
        GdiObject* brush;
        ColorRef textColor = 0;
        int backgroundMode = kBackgroundOpaque;
        int rop2 = kRopCopyPen;
        std::optional<QRegion> clip;
        QPoint position;
        QPoint windowOrigin;
        double windowScale = 1.0;
    };
    QPainter* painter();
    void strokePath(const QPainterPath& path);

    SurfaceRef surface_;
    State state_;
    std::vector<State> saved_;
    std::function<void(const QByteArray&)> commentSink_;
};

}  // namespace trellion
