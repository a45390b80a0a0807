/*
 * Finds the nearest point of a sampled curve, lists its pieces, and crosses two such curves. The
 * nearest search starts from the stored samples and refines with points from the evaluator, while
 * piece listing and crossing use the stored samples alone. A closed curve has one more piece, from
 * the last sample round to the first, and the search and the crossing walk count domain values
 * there past domainMax. Redundant samples are passed over in listing and crossing but count as
 * joined in the nearest search.
 */
#include "compute/sampling/paths/curve_path_geometry.h"

#include <cmath>
#include <limits>

#include "model/crossings/path_pair_solver.h"
#include "model/geometry/numbers.h"
#include "model/kinds/points/intersections.h"
#include "model/paths/straight_line.h"

namespace trellion {

namespace {

// Tested after a point is taken: chords at depths 0 to 16 can be split, and one at depth 17 adds
// at most its own point.
constexpr int kChordDepthLimit = 16;
constexpr double kDerivativeEpsilon = 1.4901161193847656e-8;  // sqrt(2^-52)

double squaredDistance(DPoint a, DPoint b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool isJoined(const SampleRec* sample) {
    return sample->state == kSampleJoined || sample->state == kSampleRedundant;
}

double domainWidth(const SamplerData& data) {
    return data.settings.domainMax - data.settings.domainMin;
}

// A point of the curve with its domain value.
struct CurvePoint {
    DPoint point;
    double t = 0;
};

// Where q falls against a chord.
enum class ChordSide { Inside, Before, Beyond };

// Holds the best point so far for one query point q. Candidates enter through offer, which only
// ever moves the best nearer; refinePiece alone sets it back, for a second pass, and then keeps
// the nearer result. The data and the evaluator are held by reference and must outlive the search.
class NearestSearch {
  public:
    NearestSearch(const SamplerData& data, const CurveEvaluator& curve, DPoint q)
        : data_(data), curve_(curve), q_(q) {}

    bool evaluate(double t, DPoint& point) const {
        // Brings a value on the closing piece back by one width: with a domain from 0 to 10, 10.5
        // is evaluated at 0.5 and 10 at 0.
        if (isClosedCurve(data_) && t >= data_.settings.domainMax) {
            t -= domainWidth(data_);
        }
        return curve_.pointAt(curve_.context, t, point);
    }

    // Takes the point when it is nearer than the best.
    bool offer(const CurvePoint& candidate) {
        const double distance = squaredDistance(candidate.point, q_);
        // The first candidate is taken whatever its distance, and a tie keeps the earlier one.
        // Refinement reads the answer as a sign whether to go on.
        if (!found_ || distance < bestDistance_) {
            found_ = true;
            best_ = candidate;
            bestDistance_ = distance;
            return true;
        }
        return false;
    }

    // Projects q onto the chord from a to b, evaluates the curve at the same fraction of the
    // domain span, and splits there as long as the new point improves the best. The span must
    // equal b.t - a.t: from t = 4 with span 2, e = 0.25 gives 4.5, and the halves get spans 0.5
    // and 1.5. Before and Beyond tell the caller that q projects off that end and that nothing was
    // tried.
    ChordSide refineOnChord(int depth, const CurvePoint& a, const CurvePoint& b, double span) {
        const DPoint ab{b.point.x - a.point.x, b.point.y - a.point.y};
        const double length = ab.x * ab.x + ab.y * ab.y;
        // Coinciding ends give no direction to project on, and the division below would be by
        // zero.
        if (length == 0) {
            return ChordSide::Inside;
        }
        const double e = ((q_.x - a.point.x) * ab.x + (q_.y - a.point.y) * ab.y) / length;
        if (e < 0) {
            return ChordSide::Before;
        }
        if (e > 1) {
            return ChordSide::Beyond;
        }
        CurvePoint m{DPoint{}, a.t + e * span};
        if (!evaluate(m.t, m.point) || !offer(m) || depth > kChordDepthLimit) {
            return ChordSide::Inside;
        }
        const ChordSide before = refineOnChord(depth + 1, a, m, e * span);
        const ChordSide after = refineOnChord(depth + 1, m, b, (1 - e) * span);
        // Each half points back to m, so splitting chords cannot narrow the place further and
        // stepping along the domain takes over.
        if (before == ChordSide::Beyond && after == ChordSide::Before) {
            closeInAround(m, span);
        }
        return ChordSide::Inside;
    }

    // Q projects onto M itself: halve the step around it while a side is
    // nearer.
    void closeInAround(CurvePoint m, double span) {
        for (double h = span / 2;; h /= 2) {
            CurvePoint sides[2] = {{DPoint{}, m.t - h}, {DPoint{}, m.t + h}};
            // Ends the loop: after enough halvings the step is too small to change m.t in floating
            // point.
            if (sides[0].t == m.t || sides[1].t == m.t) {
                return;
            }
            for (CurvePoint& side : sides) {
                if (!evaluate(side.t, side.point)) {
                    return;
                }
            }
            // Each offer is measured against the best so far, so when both sides improve on it, m
            // ends at the nearer one.
            for (const CurvePoint& side : sides) {
                if (offer(side)) {
                    m = side;
                }
            }
        }
    }

    // The piece from `from` to `to` (domain values increasing), refined on
    // the half at `nearEnd` first and on the whole piece when q lies beyond
    // that half.
    void refinePiece(const CurvePoint& from, const CurvePoint& to, bool nearEndIsTo) {
        const double span = to.t - from.t;
        // Kept so that the whole-piece pass can start from the same state as the half. Refinement
        // stops at a point that does not improve the best, so the half's result left in place
        // could end that pass at once.
        const bool hadBest = found_;
        const CurvePoint bestBefore = best_;
        const double distanceBefore = bestDistance_;
        CurvePoint middle{DPoint{}, from.t + span / 2};
        if (!evaluate(middle.t, middle.point)) {
            return;
        }
        offer(middle);
        const ChordSide side = nearEndIsTo ? refineOnChord(0, middle, to, span / 2)
                                           : refineOnChord(0, from, middle, span / 2);
        // True when q projects past the middle into the other half. Off the near end, the
        // neighbouring piece is the one to look at, so nothing more is done here.
        const bool outside = nearEndIsTo ? side == ChordSide::Before : side == ChordSide::Beyond;
        if (!outside) {
            return;
        }
        const CurvePoint halfBest = best_;
        const double halfDistance = bestDistance_;
        found_ = hadBest;
        best_ = bestBefore;
        bestDistance_ = distanceBefore;
        refineOnChord(0, from, to, span);
        // Whichever pass came nearer wins, so the second one cannot worsen the result.
        if (halfDistance < bestDistance_) {
            best_ = halfBest;
            bestDistance_ = halfDistance;
        }
    }

    bool found() const { return found_; }
    const CurvePoint& best() const { return best_; }

  private:
    const SamplerData& data_;
    const CurveEvaluator& curve_;
    DPoint q_;
    bool found_ = false;
    CurvePoint best_;
    double bestDistance_ = std::numeric_limits<double>::infinity();
};

CurvePoint samplePoint(const SampleRec* sample) {
    return CurvePoint{DPoint{sample->x, sample->y}, sample->t};
}

}  // namespace

bool isClosedCurve(const SamplerData& data) {
    return data.settings.endKind == kSamplerClosed;
}

double curveDomainValue(const SamplerData& data, double p) {
    return data.settings.domainMin + p * domainWidth(data);
}

// Only a closed curve wraps; an open curve's position is handed back as given, even outside 0 to
// 1.
double curvePosition(const SamplerData& data, double p) {
    return isClosedCurve(data) ? wrapUnitInterval(p) : p;
}

// Picks the nearest defined sample, then refines the joined pieces on either side of it, at most
// two; other pieces are not searched. Without a defined sample or a domain the result comes back
// as default constructed.
NearestOnCurve nearestPointOnCurve(const SamplerData& data, const CurveEvaluator& curve,
                                   DPoint q) {
    NearestOnCurve result;
    const int n = data.samples != nullptr ? data.settings.sampleCount : 0;
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const SampleRec* sample = sampleAt(data, i);
        if (sample->state == kSampleUndefined) {
            continue;
        }
        const double distance = squaredDistance(DPoint{sample->x, sample->y}, q);
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest < 0 || !hasSampleDomain(data.settings)) {
        return result;
    }
    NearestSearch search(data, curve, q);
    const SampleRec* s = sampleAt(data, nearest);
    // Offered first, so that the answer is at least this sample even if every evaluation fails.
    search.offer(samplePoint(s));
    const double width = domainWidth(data);
    if (isJoined(s)) {
        CurvePoint to = samplePoint(s);
        CurvePoint from;
        if (nearest > 0) {
            from = samplePoint(sampleAt(data, nearest - 1));
        } else {
            // From the last sample round to the first, measured to domainMax.
            int k = n - 1;
            // A sample exactly at domainMax would leave the closing piece without width when the
            // first sample sits at domainMin, so joined ones there are stepped over.
            while (k > 0 && data.settings.domainMax - sampleAt(data, k)->t == 0 &&
                   isJoined(sampleAt(data, k))) {
                --k;
            }
            from = samplePoint(sampleAt(data, k));
            // Keeps domain values increasing across the join: with a domain from 0 to 10, a last
            // sample at 9.5 and a first at 0, the piece runs from 9.5 to 10.
            to.t = data.settings.domainMax + (s->t - data.settings.domainMin);
        }
        search.refinePiece(from, to, true);
    }
    const bool last = nearest == n - 1;
    const SampleRec* next = last ? (isClosedCurve(data) ? sampleAt(data, 0) : nullptr)
                                 : sampleAt(data, nearest + 1);
    if (next != nullptr && isJoined(next)) {
        CurvePoint to = samplePoint(next);
        if (last) {
            to.t = data.settings.domainMax + (next->t - data.settings.domainMin);
        }
        search.refinePiece(samplePoint(s), to, false);
    }
    result.found = search.found();
    result.point = search.best().point;
    // On the closing piece t may count past domainMax, and the parameter then passes 1: with a
    // domain from 0 to 10, t = 10.2 gives 1.02.
    result.parameter = (search.best().t - data.settings.domainMin) / width;
    return result;
}

// Calls back once for each joined piece, numbered by the index of its earlier sample. Redundant
// samples are merged into the piece around them: if sample 1 is redundant and sample 2 joined, one
// piece runs from 0 to 2 under number 0.
void curvePieces(const SamplerData& data, PathPieceCallback callback, void* user) {
    const int n = data.samples != nullptr ? data.settings.sampleCount : 0;
    int kept = -1;
    for (int i = 0; i < n; ++i) {
        const SampleRec* sample = sampleAt(data, i);
        if (sample->state == kSampleRedundant) {
            continue;
        }
        if (sample->state == kSampleJoined && kept >= 0) {
            const SampleRec* earlier = sampleAt(data, kept);
            callback(user, DPoint{earlier->x, earlier->y}, earlier->t, DPoint{sample->x, sample->y},
                     sample->t, kept);
        }
        kept = i;
    }
    // The first sample's joined state stands for the closing piece. Its end is reported with the
    // first sample's own t, not one counted past domainMax.
    if (n > 0 && isClosedCurve(data) && sampleAt(data, 0)->state == kSampleJoined) {
        const SampleRec* lastSample = sampleAt(data, n - 1);
        const SampleRec* first = sampleAt(data, 0);
        callback(user, DPoint{lastSample->x, lastSample->y}, lastSample->t,
                 DPoint{first->x, first->y}, first->t, n - 1);
    }
}

// Turns a fraction f of piece k into a position on the whole curve. With a domain from 0 to 10,
// sample k at 2, a redundant one at 3 and the next at 4, f = 0.5 gives t = 3 and so 0.3. An index
// out of range or a missing domain gives 0.
double curvePieceParameter(const SamplerData& data, int k, double f) {
    const int n = data.samples != nullptr ? data.settings.sampleCount : 0;
    if (k < 0 || k >= n || !hasSampleDomain(data.settings)) {
        return 0;
    }
    const double start = sampleAt(data, k)->t;
    // Stands when no later sample ends the piece, as for the closing piece of a closed curve.
    double end = data.settings.domainMax;
    for (int i = k + 1; i < n; ++i) {
        if (sampleAt(data, i)->state != kSampleRedundant) {
            end = sampleAt(data, i)->t;
            break;
        }
    }
    const double t = start + (end - start) * f;
    return (t - data.settings.domainMin) / domainWidth(data);
}

// Adding the step to p and taking p off again leaves the distance p really moves in floating
// point. With p = 1e10 and size 1 the sum rounds back to p, and the plain epsilon is returned
// instead of zero.
double derivativeStep(double p, double size) {
    const double h = (p + kDerivativeEpsilon * size) - p;
    return h > 0 ? h : kDerivativeEpsilon;
}

namespace {

// One curve's walk over its samples: the current sample, and the last one
// kept before it (state-3 samples are passed over).
class SampleWalk {
  public:
    // A closed curve gets one index more, which stands for its first sample again, so that the
    // closing piece is walked too. An empty curve is done from the start.
    explicit SampleWalk(const SamplerData& data)
        : data_(data),
          count_(data.samples != nullptr ? data.settings.sampleCount : 0),
          limit_(isClosedCurve(data) && count_ > 0 ? count_ + 1 : count_) {
        skipRedundant();
    }
    bool done() const { return index_ >= limit_; }
    // Valid only until done: with no samples the remainder would divide by zero.
    const SampleRec* current() const { return sampleAt(data_, index_ % count_); }
    // The current domain value; the wrapped first sample counts past domainMax.
    double t() const {
        return current()->t + (index_ >= count_ ? domainWidth(data_) : 0);
    }
    // The first sample visited has none kept before it, so on a closed curve its joined state
    // takes effect only on the second visit, at the end of the walk.
    bool joined() const { return kept_ >= 0 && current()->state == kSampleJoined; }
    int kept() const { return kept_; }
    DPoint keptPoint() const {
        const SampleRec* sample = sampleAt(data_, kept_);
        return DPoint{sample->x, sample->y};
    }
    DPoint currentPoint() const { return DPoint{current()->x, current()->y}; }
    void advance() {
        // Set before redundant samples are skipped, so the next piece starts here and spans them.
        kept_ = index_ % count_;
        ++index_;
        skipRedundant();
    }

  private:
    void skipRedundant() {
        while (!done() && current()->state == kSampleRedundant) {
            ++index_;
        }
    }
    const SamplerData& data_;
    // Must stay declared before limit_, whose initializer reads it.
    int count_;
    int limit_;
    int index_ = 0;
    int kept_ = -1;
};

}  // namespace

// Walks both curves together by domain value and tests only their two current pieces, so the work
// grows with the sum of the sample counts and not their product. It therefore finds crossings that
// both curves reach at about the same domain value.
void crossSampledCurves(PathPairSolver& solver, const SamplerData& first,
                        const SamplerData& second) {
    SampleWalk a(first);
    SampleWalk b(second);
    bool foundOne = false;
    DPoint lastFound;
    while (!a.done() && !b.done()) {
        const bool joinedA = a.joined();
        const bool joinedB = b.joined();
        if (joinedA && joinedB) {
            StraightLine pieceA;
            StraightLine pieceB;
            setLineFromPoints(pieceA, a.keptPoint(), a.currentPoint());
            setLineFromPoints(pieceB, b.keptPoint(), b.currentPoint());
            DPoint point;
            LinePositions positions;
            // A crossing at a point shared by two successive pieces would come up again with the
            // next piece, so a point equal to the last one found is left out.
            if (intersectLines(pieceA, pieceB, kSegmentStraight, kSegmentStraight, point,
                               &positions) &&
                (!foundOne || !(point == lastFound))) {
                addIntersectionCandidate(solver, a.kept(), point, positions.onB, positions.onA,
                                         b.kept());
                foundOne = true;
                lastFound = point;
            }
        }
        const double ta = a.t();
        const double tb = b.t();
        // A sample that ends no piece is passed at once; otherwise the piece that ends first gives
        // way. With ends at 2 and 3, the first curve moves on while the second's piece waits, and
        // equal ends move both. At least one curve moves each time, so the loop ends.
        const bool advanceA = !joinedA || !(tb < ta);
        const bool advanceB = !joinedB || !(ta < tb);
        if (advanceA) {
            a.advance();
        }
        if (advanceB) {
            b.advance();
        }
    }
}

}  // namespace trellion
