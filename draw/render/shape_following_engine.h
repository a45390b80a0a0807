// A paint engine that draws nothing: it follows the painter's state and hands
// each path and polygon on as one shape, for the engines that only ask where
// a drawing would land (the tiles it marks, the rows it covers).
#pragma once

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace trellion {

class ShapeFollowingEngine : public QPaintEngine {
  public:
    ShapeFollowingEngine() : QPaintEngine(AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) {
            pen_ = state.pen();
        }
        if (dirty & DirtyBrush) {
            brush_ = state.brush();
        }
        if (dirty & DirtyTransform) {
            transform_ = state.transform();
        }
        if (dirty & DirtyCompositionMode) {
            composition_ = state.compositionMode();
        }
        if (dirty & DirtyOpacity) {
            opacity_ = state.opacity();
        }
    }

    void drawPath(const QPainterPath& path) override {
        followShape(path, pen_.style() != Qt::NoPen, brush_.style() != Qt::NoBrush);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) {
            return;
        }
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i) {
            path.lineTo(points[i]);
        }
        const bool filled = mode != PolylineMode && brush_.style() != Qt::NoBrush;
        if (filled) {
            path.closeSubpath();
        }
        followShape(path, pen_.style() != Qt::NoPen, filled);
    }

  protected:
    // One shape in the painter's coordinates, outlined with the pen when
    // `stroked` and filled with the brush when `filled`.
    virtual void followShape(const QPainterPath& path, bool stroked, bool filled) = 0;

    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
    double opacity_ = 1.0;
};

}  // namespace trellion
