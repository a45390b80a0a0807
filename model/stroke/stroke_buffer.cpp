#include "model/stroke/stroke_buffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/geometry/rect16_ops.h"

namespace trellion {

std::int32_t appendStrokePoint(StrokeBuffer& buffer, const StrokePoint& point) {
    if (buffer.count < kStrokeCapacity) {
        buffer.ring[(buffer.first + buffer.count) % kStrokeCapacity] = point;
        return ++buffer.count;
    }
    buffer.ring[buffer.first] = point;
    buffer.first = (buffer.first + 1) % kStrokeCapacity;
    return buffer.count;
}

namespace {

std::int16_t wholeCoordinate(float v) {
    return clampToSketchCoordinate(std::round(static_cast<double>(v)));
}

void uniteStrokePoint(Rect16& bounds, float x, float y) {
    const std::int16_t wx = wholeCoordinate(x);
    const std::int16_t wy = wholeCoordinate(y);
    unionRect(bounds, Rect16{wx, wy, wx, wy});
}

}  // namespace

StrokePoint strokeTangent(const StrokeBuffer& buffer, int index, int position) {
    if (position == 1) {
        return {buffer[index + 1].x - buffer[index].x, buffer[index + 1].y - buffer[index].y, 0};
    }
    if (position == -1) {
        return {buffer[index].x - buffer[index - 1].x, buffer[index].y - buffer[index - 1].y, 0};
    }
    return {(buffer[index + 1].x - buffer[index - 1].x) / 4,
            (buffer[index + 1].y - buffer[index - 1].y) / 4, 0};
}

void initStrokeIterator(StrokeSegmentIterator& it, const StrokeBuffer& buffer) {
    it = StrokeSegmentIterator{};
    it.buffer = &buffer;
}

bool strokeSegmentStep(StrokeSegmentIterator& it) {
    const StrokeBuffer& b = *it.buffer;
    const int i = it.index + 1;
    if (i + 1 >= b.count) {
        return false;
    }
    it.index = i;
    const StrokePoint& p = b[i];
    const StrokePoint& q = b[i + 1];
    const StrokePoint t0 = strokeTangent(b, i, i == 0 ? 1 : 0);
    const StrokePoint t1 = strokeTangent(b, i + 1, i + 1 == b.count - 1 ? -1 : 0);
    it.controls = {p.x, p.y, p.x + t0.x / 3, p.y + t0.y / 3, q.x - t1.x / 3, q.y - t1.y / 3,
                   q.x, q.y};
    it.width = (p.width + q.width) / 2;
    for (int k = 0; k < 8; k += 2) {
        uniteStrokePoint(it.bounds, it.controls[k], it.controls[k + 1]);
    }
    return true;
}

namespace {

// The box of every control point of segments from..count - 2 (the point
// itself for one point): each point j of the range is a segment's end, and
// with its tangent T (forward at the first point, backward at the last, a
// quarter of the central difference inside) P + T/3 starts a segment's
// first control and P - T/3 ends the one before. Rounding to whole sketch
// units keeps the order of values, so the extremes are found in floats and
// rounded once; a NaN, which rounding sends to one end, takes the walk of
// the segments instead.
Rect16 segmentsBox(const StrokeBuffer& buffer, int from) {
    Rect16 box = kEmptyRect16;
    const int count = buffer.count;
    if (count == 1 && from == 0) {
        uniteStrokePoint(box, buffer[0].x, buffer[0].y);
        return box;
    }
    if (from < 0 || from + 1 >= count) {
        return box;
    }
    float lowX = std::numeric_limits<float>::infinity();
    float lowY = lowX;
    float highX = -lowX;
    float highY = -lowX;
    bool unordered = false;
    const auto take = [&](float x, float y) {
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowY = std::min(lowY, y);
        highY = std::max(highY, y);
        unordered = unordered || x != x || y != y;
    };
    const int last = count - 1;
    // Point j without a division: the ring wraps once at most.
    const int wrap = kStrokeCapacity - buffer.first;
    const auto at = [&buffer, wrap](int j) -> const StrokePoint& {
        return buffer.ring[static_cast<std::size_t>(j < wrap ? buffer.first + j : j - wrap)];
    };
    for (int j = from; j <= last; ++j) {
        const StrokePoint& p = at(j);
        // As strokeTangent gives it.
        StrokePoint t{0, 0, 0};
        if (j == 0) {
            t = {at(j + 1).x - p.x, at(j + 1).y - p.y, 0};
        } else if (j == last) {
            t = {p.x - at(j - 1).x, p.y - at(j - 1).y, 0};
        } else {
            t = {(at(j + 1).x - at(j - 1).x) / 4, (at(j + 1).y - at(j - 1).y) / 4, 0};
        }
        take(p.x, p.y);
        if (j < last) {
            take(p.x + t.x / 3, p.y + t.y / 3);
        }
        if (j > from) {
            take(p.x - t.x / 3, p.y - t.y / 3);
        }
    }
    if (!unordered) {
        uniteStrokePoint(box, lowX, lowY);
        uniteStrokePoint(box, highX, highY);
        return box;
    }
    StrokeSegmentIterator it;
    initStrokeIterator(it, buffer);
    it.index = from - 1;
    while (strokeSegmentStep(it)) {
    }
    return it.bounds;
}

void growBySeven(Rect16& bounds) {
    if (!rectIsEmpty(bounds)) {
        bounds.left = static_cast<std::int16_t>(bounds.left - 7);
        bounds.top = static_cast<std::int16_t>(bounds.top - 7);
        bounds.right = static_cast<std::int16_t>(bounds.right + 7);
        bounds.bottom = static_cast<std::int16_t>(bounds.bottom + 7);
    }
}

}  // namespace

Rect16 strokeBounds(const StrokeBuffer& buffer) {
    Rect16 bounds = segmentsBox(buffer, 0);
    growBySeven(bounds);
    return bounds;
}

Rect16 strokeBoundsFrom(const StrokeBuffer& buffer, int firstSegment, bool firstChanged) {
    Rect16 bounds = segmentsBox(buffer, std::max(firstSegment, 0));
    if (firstChanged && firstSegment > 0) {
        StrokeSegmentIterator it;
        initStrokeIterator(it, buffer);
        if (strokeSegmentStep(it)) {
            unionRect(bounds, it.bounds);
        }
    }
    growBySeven(bounds);
    return bounds;
}

bool pointNearLine(const StrokePoint& a, const StrokePoint& b, const StrokePoint& c,
                   double tolerance) {
    const double bx = b.x - a.x;
    const double by = b.y - a.y;
    const double cross = bx * (c.y - a.y) - by * (c.x - a.x);
    return cross * cross < (bx * bx + by * by) * tolerance * tolerance;
}

}  // namespace trellion
