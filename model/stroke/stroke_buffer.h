// The freehand stroke under way: at most 10000 points, the oldest dropped
// when a new one arrives at a full buffer. The points are smoothed into a
// chain of cubic segments that pass through them; the segments' bounds drive
// the invalidation of the views.
#pragma once

#include <array>
#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct StrokePoint {
    float x = 0;
    float y = 0;
    float width = 1;  // pen pressure, or a constant for a mouse
};

inline constexpr int kStrokeCapacity = 10000;

// A ring: point i of the stroke sits at (first + i) % capacity, so dropping
// the oldest point moves nothing.
struct StrokeBuffer {
    std::array<StrokePoint, kStrokeCapacity> ring{};
    std::int32_t first = 0;
    std::int32_t count = 0;

    const StrokePoint& operator[](int i) const { return ring[(first + i) % kStrokeCapacity]; }
};

// Appends the point, dropping the oldest when the buffer is full; the new count.
std::int32_t appendStrokePoint(StrokeBuffer& buffer, const StrokePoint& point);

struct StrokeSegmentIterator {
    const StrokeBuffer* buffer = nullptr;
    std::int32_t index = -1;  // the current segment's first point
    // Start, first control, second control, end.
    std::array<float, 8> controls{};
    float width = 0;
    Rect16 bounds = kEmptyRect16;
};

void initStrokeIterator(StrokeSegmentIterator& it, const StrokeBuffer& buffer);
// Moves to the next segment; false once there is none.
bool strokeSegmentStep(StrokeSegmentIterator& it);

// The tangent at point `index` of the stroke by its position: 1 the first
// point, -1 the last, 0 an inner one.
StrokePoint strokeTangent(const StrokeBuffer& buffer, int index, int position);

// The box of every segment (the point itself for one point), grown by 7 on
// each side when not empty.
Rect16 strokeBounds(const StrokeBuffer& buffer);
// The same for segments firstSegment..count - 2 only, and the first segment
// too when firstChanged (points were dropped at the front, so it now starts
// with the first point's tangent): what points appended to a stroke change.
Rect16 strokeBoundsFrom(const StrokeBuffer& buffer, int firstSegment, bool firstChanged);

// Whether c lies within the tolerance of the line through a and b.
bool pointNearLine(const StrokePoint& a, const StrokePoint& b, const StrokePoint& c,
                   double tolerance);

}  // namespace trellion
