/*
 * Converts angles from radians to degrees and clips segments to a rectangle. clipSegmentToRect
 * treats the segment as p + t * (q - p), starts with t from 0 to 1 and has clipT narrow that range
 * against the four edges in turn; what is left gives the new end points. clipSegmentToFloats wraps
 * it for callers that want Qt points.
 */
#include "draw/port/segment_clip.h"

#include <algorithm>

#include "core/math_constants.h"

namespace trellion {

namespace {
constexpr double kThreeHundredSixtyPi = 1130.973355292328;
}  // namespace

float radiansToDegrees(double radians) {
    return static_cast<float>(radians * 180.0 / kPi);
}

float sweepDegrees(double start, double end) {
    const double d = end - start;
    // A negative difference gets one full turn, added before the division by pi: from 3pi/2 to
    // pi/2 is -180 + 360 = 180 degrees.
    return static_cast<float>(d < 0 ? (d * 180.0 + kThreeHundredSixtyPi) / kPi : d * 180.0 / kPi);
}

QRectF rectFromCorners(double x1, double y1, double x2, double y2) {
    return QRectF(x1, y1, x2 - x1, y2 - y1);
}

bool clipT(double denominator, double numerator, double* tEnter, double* tLeave) {
    // A positive denominator means the segment is entering through this edge, so r can raise
    // tEnter; a negative one means it is leaving, so r can lower tLeave. At zero it runs parallel
    // to the edge, and a positive numerator puts it outside.
    if (denominator > 0) {
        const double r = numerator / denominator;
        if (r > *tLeave) {
            return false;
        }
        *tEnter = std::max(*tEnter, r);
    } else if (denominator < 0) {
        const double r = numerator / denominator;
        if (r < *tEnter) {
            return false;
        }
        *tLeave = std::min(*tLeave, r);
    } else if (numerator > 0) {
        return false;
    }
    return true;
}

bool pointInRect(const DeviceRect& rect, const PointD& p) {
    return rect.left <= p.x && p.x <= rect.right && rect.top <= p.y && p.y <= rect.bottom;
}

bool clipSegmentToRect(const DeviceRect& rect, PointD* p, PointD* q) {
    const double dx = q->x - p->x;
    const double dy = q->y - p->y;
    if (dx == 0 && dy == 0) {
        return pointInRect(rect, *p);
    }
    // For x from 0 to 10, a level segment from x = -5 to 15 has dx = 20: the left edge gives
    // tEnter 5 / 20 = 0.25, the right one tLeave -15 / -20 = 0.75, and the ends become 0 and 10.
    double tEnter = 0;
    double tLeave = 1;
    if (!clipT(dx, rect.left - p->x, &tEnter, &tLeave) ||
        !clipT(-dx, p->x - rect.right, &tEnter, &tLeave) ||
        !clipT(dy, rect.top - p->y, &tEnter, &tLeave) ||
        !clipT(-dy, p->y - rect.bottom, &tEnter, &tLeave)) {
        return false;
    }
    // q is moved first because its formula needs the p that the segment started with.
    if (tLeave < 1) {
        *q = {p->x + tLeave * dx, p->y + tLeave * dy};
    }
    if (tEnter > 0) {
        *p = {p->x + tEnter * dx, p->y + tEnter * dy};
    }
    return true;
}

// p and q are copies, so the caller's points stay as they are; the outputs are written only when
// something is visible.
bool clipSegmentToFloats(const DeviceRect& rect, PointD p, PointD q, QPointF* outP, QPointF* outQ) {
    if (!clipSegmentToRect(rect, &p, &q)) {
        return false;
    }
    *outP = QPointF(static_cast<float>(p.x), static_cast<float>(p.y));
    *outQ = QPointF(static_cast<float>(q.x), static_cast<float>(q.y));
    return true;
}

}  // namespace trellion
