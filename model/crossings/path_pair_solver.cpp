/*
 * Finds where two paths meet by evaluating both, solving a linear system for the parameter steps
 * and repeating until the points agree. Each evaluation goes through the path's evaluator table
 * and may release the path afterwards. Crossings found elsewhere enter the solver's candidate
 * buffer here, with their piece fractions turned into path parameters.
 */
#include "model/crossings/path_pair_solver.h"

#include <algorithm>
#include <cmath>

#include "model/crossings/candidate_buffer.h"
#include "model/paths/path_methods.h"

namespace trellion {

// Eliminates the pivot's column from the other row, then substitutes back. For rows (1, 2) and (4,
// 2) with b = (5, 14) the pivot is 4, the factor 0.25 and the reduced element 1.5, which gives x =
// (3, 1).
bool solve2x2(const double m[2][2], const double b[2], double x[2]) {
    // Candidates in pivot order: (row, column).
    constexpr int kOrder[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int row = 0;
    int column = 0;
    double largest = -1;
    for (const auto& [r, c] : kOrder) {
        if (std::fabs(m[r][c]) > largest) {
            largest = std::fabs(m[r][c]);
            row = r;
            column = c;
        }
    }
    if (largest == 0 || std::isnan(largest)) {
        return false;
    }
    const int otherRow = 1 - row;
    const int otherColumn = 1 - column;
    const double factor = m[otherRow][column] / m[row][column];
    const double reduced = m[otherRow][otherColumn] - factor * m[row][otherColumn];
    // A NaN entry never compares greater, so it is not picked as the pivot; it reaches the reduced
    // element instead and is caught here.
    if (reduced == 0 || std::isnan(reduced)) {
        return false;
    }
    x[otherColumn] = (b[otherRow] - factor * b[row]) / reduced;
    x[column] = (b[row] - m[row][otherColumn] * x[otherColumn]) / m[row][column];
    return true;
}

bool evaluateSolverPath(const SolverPath& path, double t, DPoint& point, DPoint& derivative) {
    if (path.evaluator == nullptr || path.evaluator->evaluate == nullptr) {
        return false;
    }
    const bool onPath = path.evaluator->evaluate(path.path, t, point, derivative);
    // The release also follows an evaluation that fell off the path.
    if (path.release == ReleaseMode::EveryEvaluation && path.evaluator->release != nullptr) {
        path.evaluator->release(path.path);
    }
    return onPath;
}

bool refineIntersection(const PathPairSolver& solver, double& t, double& u) {
    for (int i = 0; i < solver.iterationLimit; ++i) {
        DPoint a;
        DPoint da;
        DPoint b;
        DPoint db;
        if (!evaluateSolverPath(solver.first, t, a, da) ||
            !evaluateSolverPath(solver.second, u, b, db)) {
            return false;
        }
        const DPoint d{b.x - a.x, b.y - a.y};
        // Setting a + da·dt equal to b + db·du gives −da·dt + db·du = −(b − a), whose columns and
        // right side are built here.
        const double m[2][2] = {{-da.x, db.x}, {-da.y, db.y}};
        const double rhs[2] = {-d.x, -d.y};
        double step[2];
        if (!solve2x2(m, rhs, step)) {
            return false;
        }
        t += step[0];
        u += step[1];
        // The gap tested is the one before this step, so the returned parameters are one step
        // beyond the points that passed.
        if (std::max(std::fabs(d.x), std::fabs(d.y)) <= solver.tolerance) {
            return true;
        }
    }
    return false;
}

namespace {

double mappedParameter(const SolverPath& path, int piece, double parameter) {
    if (piece < 0 || path.evaluator == nullptr || path.evaluator->mapParameter == nullptr) {
        return parameter;
    }
    return path.evaluator->mapParameter(path.path, piece, parameter);
}

}  // namespace

// The parameters come in crosswise order, second before first, and both are doubles, so a swapped
// call would still compile.
void addIntersectionCandidate(PathPairSolver& solver, int firstPiece, DPoint point,
                              double secondParameter, double firstParameter, int secondPiece) {
    if (solver.candidates == nullptr) {
        return;
    }
    appendCandidate(*solver.candidates,
                    IntersectionCandidate{mappedParameter(solver.first, firstPiece, firstParameter),
                                          mappedParameter(solver.second, secondPiece,
                                                          secondParameter),
                                          point.x, point.y});
}

}  // namespace trellion
