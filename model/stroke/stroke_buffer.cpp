#include "model/stroke/stroke_buffer.h"

#include <algorithm>
#include <cmath>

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

Rect16 strokeBounds(const StrokeBuffer& buffer) {
    Rect16 bounds = kEmptyRect16;
    if (buffer.count == 1) {
        uniteStrokePoint(bounds, buffer[0].x, buffer[0].y);
    } else {
        StrokeSegmentIterator it;
        initStrokeIterator(it, buffer);
        while (strokeSegmentStep(it)) {
        }
        bounds = it.bounds;
    }
    if (!rectIsEmpty(bounds)) {
        bounds.left = static_cast<std::int16_t>(bounds.left - 7);
        bounds.top = static_cast<std::int16_t>(bounds.top - 7);
        bounds.right = static_cast<std::int16_t>(bounds.right + 7);
        bounds.bottom = static_cast<std::int16_t>(bounds.bottom + 7);
    }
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
