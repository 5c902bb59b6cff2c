// Backtracking line search: shrinks a trial step until it gives a sufficient decrease (Armijo rule).
#pragma once

#include <cstdint>

#include <Eigen/Dense>

#include "ObjectiveFunction.h"

namespace oopt {

class BackTrackingLineSarchSolver {
public:
    // name labels the trial lines on standard output (null: silent); trials start at t0 and are multiplied by rho
    // while above tmin; c is the fraction of the linear decrease a step must achieve.
    BackTrackingLineSarchSolver(char const* name, double t0, double tmin, double rho, double c);
    virtual ~BackTrackingLineSarchSolver() = default;

    // Step length t along p from x, g being the gradient at x, with f(x) - f(x + t p) >= -c t g.p.
    // Returns 0 when none of at most maxIter trials achieves that: taking no step is better than a step that
    // may raise f. A trial where f is not finite is rejected.
    double minimize(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p, Eigen::VectorXd const& g,
                    std::uint64_t maxIter) const;
    // The mirror for an increase: f(x + t p) - f(x) >= c t g.p; writes every rejected trial to standard output.
    double maximize(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p, Eigen::VectorXd const& g,
                    std::uint64_t maxIter) const;

    double t0;
    double tmin;
    double rho;
    double c;
    char const* name;
};

}  // namespace oopt
