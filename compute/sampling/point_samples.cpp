/*
 * Turns a traced point into a sample record and tests stored records against a press or a
 * rectangle. Both tests walk the records in order, round them to screen points and remember the
 * previous one to form segments. An undefined record breaks that chain, and in a connected curve a
 * redundant one is stepped over. Samples drawn as separate points are tested singly.
 */
#include "compute/sampling/point_samples.h"

#include <cmath>
#include <cstring>

#include "model/geometry/points_and_lines.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/shapes/straight_geometry.h"

namespace trellion {

namespace {

Point16 screenOf(const SampleRec& s) {
    return roundToSketchPoint(DPoint{s.x, s.y});
}

// A square, not a circle, with its edges included.
bool withinBox(Point16 press, Point16 at, int r) {
    return std::abs(press.x - at.x) <= r && std::abs(press.y - at.y) <= r;
}

bool isConnectedCurve(const SamplerData& data) {
    return data.tracedKind == kind::Point && data.settings.drawAsPoints == 0;
}

}  // namespace

std::byte* writePointSample(const GObj* traced, double t, std::byte* at) {
    // The zeroed record already reads as undefined, so an undefined point needs nothing more than
    // its t.
    SampleRec record{};
    record.t = t;
    if (traced->defined) {
        const DPoint p = gobjKindData<PointData>(traced)->location;
        record.x = p.x;
        record.y = p.y;
        // Both coordinates must be strictly inside the limit. NaN fails the comparison too and is
        // stored as undefined.
        const bool near = std::abs(p.x) < kFarthestSample && std::abs(p.y) < kFarthestSample;
        record.state = near ? kSampleStartsPiece : kSampleUndefined;
    }
    std::memcpy(at, &record, sizeof record);
    return at + kCurveSampleStride;
}

bool pointSamplesHitTest(Point16 press, GObj* sampler) {
    const SamplerData& data = samplerData(sampler);
    if (data.samples == nullptr || !sampler->defined) {
        return false;
    }
    const std::int32_t n = data.settings.sampleCount;
    if (!isConnectedCurve(data)) {
        double radius = 0;
        double outline = 0;
        pointMetricsOf(sampler, radius, outline);
        // Rounded up with one pixel to spare: a radius of 2.3 gives a box reaching 4 pixels each
        // way.
        const int r = static_cast<int>(std::ceil(radius)) + 1;
        for (std::int32_t i = 0; i < n; ++i) {
            const SampleRec& s = *sampleAt(data, i);
            if (s.state != kSampleUndefined && withinBox(press, screenOf(s), r)) {
                return true;
            }
        }
        return false;
    }
    const double pen = std::ceil(penWidthOf(sampler));
    const int startBox = static_cast<int>(pen) + 1;
    // Half the pen is added because the stroke extends that far to either side of its centre line.
    const double tolerance = pickToleranceInSketch() + pen / 2;
    bool havePrevious = false;
    Point16 previous{};
    for (std::int32_t i = 0; i < n; ++i) {
        const SampleRec& s = *sampleAt(data, i);
        const Point16 at = screenOf(s);
        switch (s.state) {
            case kSampleUndefined:
                havePrevious = false;
                continue;
            case kSampleRedundant:
                // `previous` is kept, so the next segment runs from the last sample that counted.
                continue;
            case kSampleStartsPiece:
                // No segment leads to the start of a piece, so a piece of one sample could not be
                // hit without this box.
                if (withinBox(press, at, startBox)) {
                    return true;
                }
                break;
            default:
                // Neighbours that round to the same pixel make no segment to test.
                if (havePrevious && !(at == previous) &&
                    segmentNearPoint(previous, at, press, tolerance)) {
                    return true;
                }
                break;
        }
        previous = at;
        havePrevious = true;
    }
    return false;
}

bool pointSamplesMeetRect(const Rect16& rect, GObj* sampler) {
    const SamplerData& data = samplerData(sampler);
    if (data.samples == nullptr || !sampler->defined) {
        return false;
    }
    const bool connected = isConnectedCurve(data);
    bool havePrevious = false;
    Point16 previous{};
    for (std::int32_t i = 0; i < data.settings.sampleCount; ++i) {
        const SampleRec& s = *sampleAt(data, i);
        if (s.state == kSampleUndefined) {
            havePrevious = false;
            continue;
        }
        const Point16 at = screenOf(s);
        if (at.x >= rect.left && at.x <= rect.right && at.y >= rect.top && at.y <= rect.bottom) {
            return true;
        }
        // A redundant sample has been tested for lying inside but does not become the start of the
        // next segment.
        if (connected && s.state == kSampleRedundant) {
            continue;
        }
        // Catches a segment that crosses the rectangle while both its ends lie outside.
        if (connected && havePrevious && s.state != kSampleStartsPiece &&
            segmentMeetsRect(rect, previous, at)) {
            return true;
        }
        previous = at;
        havePrevious = true;
    }
    return false;
}

}  // namespace trellion
