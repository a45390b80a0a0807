// The sample records of traced straights, circles, polygons and arcs: what
// a locus of such an object keeps per sample, the writers that store one
// from the traced object's current geometry, and the hit and marquee tests
// over a run of them. Screen values are sketch pixels rounded to whole ones.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/rect16.h"
#include "model/objects/kind_tables/shape_ops.h"

namespace trellion {

struct GObj;

// A segment's P1 and P2; a ray's P1 and its far drawn end; a line's two
// drawn ends.
struct StraightSample {
    double x1;
    double y1;
    double x2;
    double y2;
    Point16 screen[2];
    std::int32_t defined;
};
static_assert(sizeof(StraightSample) == 48);

struct CircleSample {
    double centreX;
    double centreY;
    double radius;
    Rect16 box;
    std::int32_t defined;
};
static_assert(sizeof(CircleSample) == 40);

// A polygon sample is its defined flag followed by the traced polygon's
// vertices on the screen.
struct PolygonSampleHead {
    std::int32_t defined;
};

// Valid only for an arc that can be seen: a curved one of a pseudo-angle
// span above 0.1 or with distinct screen ends, a straight one (direction 0)
// with distinct screen ends; the straight one keeps its ends in start and end.
struct ArcSample {
    Rect16 box;
    std::int32_t valid;
    std::int8_t direction;
    Point16 screenCentre;
    std::int16_t screenRadius;
    double startPseudo;
    double endPseudo;
    double startX;
    double startY;
    double endX;
    double endY;
    double centreX;
    double centreY;
    double radius;
    double startAngle;
    double endAngle;
};
static_assert(sizeof(ArcSample) == 112);

// The screen vertices of a polygon sample.
inline const Point16* polygonSampleVertices(const std::byte* record) {
    return reinterpret_cast<const Point16*>(record + sizeof(PolygonSampleHead));
}

// The row entries of shape classes 1 to 4.
std::size_t straightSampleStride(const GObj* traced, int flag);
std::size_t circleSampleStride(const GObj* traced, int flag);
std::size_t polygonSampleStride(const GObj* traced, int flag);
std::size_t arcSampleStride(const GObj* traced, int flag);
SampleWriter beginStraightSampling(GObj* traced, void* shapeState, int count);
SampleWriter beginCircleSampling(GObj* traced, void* shapeState, int count);
SampleWriter beginPolygonSampling(GObj* traced, void* shapeState, int count);
SampleWriter beginArcSampling(GObj* traced, void* shapeState, int count);
bool straightSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance);
bool circleSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance);
bool polygonSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance);
bool arcSamplesHit(GObj* object, const SampleSpan& samples, Point16 press, double tolerance);
bool straightSamplesMeetRect(GObj* object, const SampleSpan& samples, Rect16 rect);

// The vertex count a polygon sample of the span holds.
int polygonSampleVertexCount(const SampleSpan& samples);

}  // namespace trellion
