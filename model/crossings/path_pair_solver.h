// Newton's method on the exact evaluators of two paths, started from a
// sampled crossing: it moves both parameters until the two points agree.
#pragma once

#include <cstdint>

#include "model/objects/dpoint.h"

namespace trellion {

struct GObj;
struct PathEvaluator;
struct CandidateBuffer;

// How a path's evaluator is released around the refinement: never, once at
// the end, or after every evaluation (a path that recomputes the other one).
enum class ReleaseMode : std::int32_t { None = 0, Once = 1, EveryEvaluation = 2 };

struct SolverPath {
    GObj* path = nullptr;
    const PathEvaluator* evaluator = nullptr;
    ReleaseMode release = ReleaseMode::None;
};

inline constexpr int kRefineIterationLimit = 50;

struct PathPairSolver {
    SolverPath first;
    SolverPath second;
    CandidateBuffer* candidates = nullptr;
    int iterationLimit = kRefineIterationLimit;
    double tolerance = 1e-10;
};

// Solves the 2×2 system m·x = b with full pivoting (the first of equal
// pivots in the order m00, m10, m01, m11); false for a zero pivot or a zero
// reduced element.
bool solve2x2(const double m[2][2], const double b[2], double x[2]);

// The path's point and derivative at t, releasing after it when the path's
// mode asks; false off the path.
bool evaluateSolverPath(const SolverPath& path, double t, DPoint& point, DPoint& derivative);

// Refines the two parameters in place; false when an evaluation leaves a
// path, the system is singular or 50 steps do not bring the points within
// the tolerance.
bool refineIntersection(const PathPairSolver& solver, double& t, double& u);

// Appends a crossing: a piece index of 0 or more maps that path's parameter
// (a fraction along its piece) through its evaluator first.
void addIntersectionCandidate(PathPairSolver& solver, int firstPiece, DPoint point,
                              double secondParameter, double firstParameter, int secondPiece);

}  // namespace trellion
