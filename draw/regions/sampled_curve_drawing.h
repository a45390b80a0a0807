// Drawing a sampler's samples and a point image's copies: dots, or a curve
// in polylines of at most 400 points whose stretches beyond the view are
// dropped before they reach the painter, with end squares or arrows and
// the selection halos. The region's owner walks its own records; this file
// only reads the fields of SampledCurve.
#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <cstdint>

#include "model/objects/color_ref.h"

namespace trellion {

struct DrawPort;
struct GObj;

// One sample as the drawer reads it. States: 0 undefined (a gap), 1 starts
// a new run, 2 continues the run, 3 a colour-only sample.
struct CurveSample {
    double x = 0;
    double y = 0;
    std::int32_t state = 0;
    ColorRef colour = 0;
};
// The owner calls `visit` once per sample until it answers false.
using CurveSampleVisit = bool (*)(const CurveSample& sample, void* context);
using CurveSampleWalk = void (*)(const void* data, CurveSampleVisit visit, void* context);

enum CurveEndStyle : std::int32_t { kSquareEnd = 0, kNoEndDecoration = 1, kArrowEnd = 2 };

struct SampledCurve {
    CurveSampleWalk walk = nullptr;
    const void* data = nullptr;
    std::int32_t count = 0;
    bool closed = false;
    // Point images always draw as dots; samplers when points-only.
    bool pointImages = false;
    bool pointsOnly = false;
    bool perSampleColours = false;
    bool endDecorations = false;
    bool traced = false;
    double startAngle = 0;
    double endAngle = 0;
    std::int32_t startStyle = kNoEndDecoration;
    std::int32_t endStyle = kNoEndDecoration;
};

// Where the strokes go: the port's anti-aliased layer, or a recorder.
class CurveStrokes {
  public:
    virtual ~CurveStrokes() = default;
    virtual void polyline(const QPointF* points, int count, const QPen& pen) = 0;
    virtual void fillDisc(QPointF centre, double radius, const QColor& colour) = 0;
    virtual void fillPolygon(const QPointF* points, int count, const QColor& colour) = 0;
};

inline constexpr int kCurveRunLimit = 400;

// Entry 0's draw (halo off) and a connected sampler's halo (halo on).
void drawSampledRegion(DrawPort* port, GObj* obj, const SampledCurve& curve, bool halo,
                       CurveStrokes* strokes = nullptr);
// Entry 0's highlight: the curve's halo, or about ten dots along it.
void drawPointRegionHalo(DrawPort* port, GObj* obj, const SampledCurve& curve,
                         CurveStrokes* strokes = nullptr);

}  // namespace trellion
