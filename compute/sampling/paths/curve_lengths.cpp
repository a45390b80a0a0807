/*
 * Measures a sampled curve by the straight chords between neighbouring joined samples. One pass
 * sorts the chord lengths into those inside and outside a range of positions, and the ordered span
 * uses the two sums to measure an open curve or to choose a way round a closed one. The curve
 * itself is evaluated only for a range within a piece of zero length.
 */
#include "compute/sampling/paths/curve_lengths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trellion {

namespace {

// Redundant samples count as well: pieces here run between direct neighbours, so leaving one out
// would lose its chord.
bool isJoined(const SampleRec* sample) {
    return sample->state == kSampleJoined || sample->state == kSampleRedundant;
}

// One joined piece: its length and the positions of its two ends.
struct Piece {
    double length = 0;
    double start = 0;
    double end = 0;
};

// The piece that ends at sample i (it lies in a range that holds its end); on a closed curve the first sample's
// piece comes round from the last one and ends at the domain's end.
bool pieceEndingAt(const SamplerData& data, int i, Piece& piece) {
    const SampleRec* to = sampleAt(data, i);
    if (!isJoined(to)) {
        return false;
    }
    const int n = data.settings.sampleCount;
    const bool wraps = i == 0;
    // An open curve has nothing before its first sample, and a single sample would be joined to
    // itself.
    if (wraps && (!isClosedCurve(data) || n < 2)) {
        return false;
    }
    const SampleRec* from = sampleAt(data, wraps ? n - 1 : i - 1);
    const double width = data.settings.domainMax - data.settings.domainMin;
    piece.length = std::hypot(to->x - from->x, to->y - from->y);
    // Positions are fractions of the domain: with a domain from 2 to 6, t = 3 lies at 0.25.
    piece.start = (from->t - data.settings.domainMin) / width;
    piece.end = wraps ? 1.0 : (to->t - data.settings.domainMin) / width;
    return true;
}

// Between the curve's own points at the two positions.
double chordBetween(const SamplerData& data, const CurveEvaluator& curve, double low,
                    double high) {
    DPoint a;
    DPoint b;
    if (curve.pointAt == nullptr ||
        !curve.pointAt(curve.context, curveDomainValue(data, low), a) ||
        !curve.pointAt(curve.context, curveDomainValue(data, high), b)) {
        return 0;
    }
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

CurveLengths curveLengthsInRange(const SamplerData& data, const CurveEvaluator& curve, double p0,
                                 double p1) {
    CurveLengths lengths;
    const int n = data.samples != nullptr ? data.settings.sampleCount : 0;
    if (n <= 0 || !hasSampleDomain(data.settings)) {
        return lengths;
    }
    const double low = std::min(p0, p1);
    const double high = std::max(p0, p1);
    double total = 0;
    bool withinOnePiece = false;
    for (int i = 0; i < n; ++i) {
        Piece piece;
        if (!pieceEndingAt(data, i, piece)) {
            continue;
        }
        total += piece.length;
        (piece.end > low && piece.end <= high ? lengths.inside : lengths.outside) += piece.length;
        // For a piece from 0.4 to 0.5 of length 10, the range 0.42 to 0.44 gets 10 * 0.02 / 0.1 =
        // 2. The sums alone would put the whole piece outside, since its end lies past the range.
        if (!withinOnePiece && piece.start <= low && high < piece.end) {
            withinOnePiece = true;
            // A piece of zero length has no share to give, so the distance between the curve's own
            // two points stands in.
            lengths.inside = piece.length != 0
                                 ? piece.length * (high - low) / (piece.end - piece.start)
                                 : chordBetween(data, curve, low, high);
        }
    }
    if (withinOnePiece) {
        // That distance can exceed the total of the chords, hence the floor at zero.
        lengths.outside = std::max(0.0, total - lengths.inside);
    }
    if (p1 < p0) {
        std::swap(lengths.inside, lengths.outside);
    }
    return lengths;
}

OrderedSpan curveOrderedSpan(const SamplerData& data, const CurveEvaluator& curve, double p0,
                             double p1) {
    OrderedSpan span;
    span.range = ParameterRange{0, 1};
    if (!isClosedCurve(data)) {
        span.forward = p1 > p0;
        // Passing the positions in ascending order avoids the exchange of sums, which would give
        // the rest of the curve instead of the stretch between them.
        span.length = curveLengthsInRange(data, curve, std::min(p0, p1), std::max(p0, p1)).inside;
        return span;
    }
    const CurveLengths lengths = curveLengthsInRange(data, curve, p0, p1);
    span.forward = lengths.inside < lengths.outside;
    span.length = span.forward ? lengths.inside : lengths.outside;
    return span;
}

}  // namespace trellion
