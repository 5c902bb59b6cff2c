// Limited-memory BFGS minimiser: two-loop recursion over recent position and gradient changes, with a
// backtracking line search along the resulting direction.
#pragma once

#include <cstdint>
#include <list>

#include <Eigen/Dense>

#include "BackTrackingLineSarchSolver.h"
#include "ObjectiveFunction.h"
#include "Solver.h"

namespace oopt {

class LBFGSSolver : public Solver {
public:
    // One pair of the history.
    struct sCorrection {
        Eigen::VectorXd y;  // gradient change
        Eigen::VectorXd s;  // position change
        double sy;          // s.y
    };

    // m: the most pairs kept; name labels the iteration lines, lineSearchName the line-search trials (null: none).
    LBFGSSolver(std::uint64_t m, char const* name, char const* lineSearchName);

    Status doStepMaximize(ObjectiveFunction& f) override;
    Status doStepMinimize(ObjectiveFunction& f) override;
    // Squared Euclidean norm of the gradient at the current point.
    double getResiduals() const override { return gradient.squaredNorm(); }

    // Forgets the history: the next direction is the steepest descent.
    void reset() { history.clear(); }
    // Search direction at the current point: the quasi-Newton direction of the history, or the steepest descent
    // when the history is empty, when the quasi-Newton direction vanishes ("[ERROR] Negative definite hessian"
    // on standard output, once per problem) or when it does not point downhill; in the last two cases the history
    // is dropped.
    Eigen::VectorXd getDirection();

    std::uint64_t m;
    std::list<sCorrection> history;  // oldest first
    Eigen::VectorXd gradient;        // at point
    double value = 0.0;              // f at point
    bool warnedDirection = false;    // the vanishing direction was reported for this problem
    BackTrackingLineSarchSolver lineSearch;
};

}  // namespace oopt
