// Joining the samples of a curve: which samples start a piece, which join
// the one before and which repeat its pixel step, refined where the curve
// stops being defined, and its ends.
#pragma once

#include "compute/sampling/sample_runs/plot_sampling.h"

namespace trellion {

struct GObj;

// Sets the states 1, 2, 3 of a curve's samples and its end states, growing
// the box. The slices are judged on the worker pool; every evaluation of the
// curve (refining a boundary or an end) runs afterwards on this thread.
void connectSamples(GObj* sampler, WideBox& box);

struct PixelStep {
    int dx = 0;
    int dy = 0;
    friend bool operator==(const PixelStep&, const PixelStep&) = default;
};
bool stepsDisagree(PixelStep u, PixelStep v);

// The curve's points at t - s and t + s, halving s until they lie within
// 10 pixels of each other in x and y (at most 10 tries); false when that
// never happens with both defined. Loci leave their driver where the last
// evaluation put it.
bool probeCurveEnd(GObj* sampler, double t, double s, DPoint& below, DPoint& above);
// A step far longer than the one before, or reversing it: a candidate break.
bool candidateBreak(PixelStep previous, PixelStep step);

}  // namespace trellion
