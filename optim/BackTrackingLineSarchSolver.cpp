// Backtracking line search: shrinks a trial step until it gives a sufficient decrease (Armijo rule).
#include "BackTrackingLineSarchSolver.h"

#include <cmath>
#include <cstdio>

namespace oopt {

BackTrackingLineSarchSolver::BackTrackingLineSarchSolver(char const* name_, double t0_, double tmin_, double rho_,
                                                         double c_)
    : t0(t0_), tmin(tmin_), rho(rho_), c(c_), name(name_) {}

// Trials t0, t0 rho, ... while above tmin: the first whose change of f in the direction `sign` (+1 for an
// increase, -1 for a decrease) reaches c t |g.p| is the step; 0 when none does.
static double backtrack(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p,
                        Eigen::VectorXd const& g, std::uint64_t maxIter, double sign, double t0, double tmin,
                        double rho, double c, char const* name) {
    double const expected = sign * c * g.dot(p);
    double const f0 = f(x);
    if (maxIter == 0 || !(t0 > tmin)) return 0.0;
    double t = t0;
    for (std::uint64_t i = 0;; ++i) {
        Eigen::VectorXd const trial = x + t * p;
        double const ft = f(trial);
        if (name) {
            std::printf("%sIteration %llu : f(x) = %g - f(x + %g*p) = %g\n", name, static_cast<unsigned long long>(i),
                        f0, t, ft);
            std::fflush(stdout);
        }
        if (std::isfinite(ft) && sign * (ft - f0) >= expected * t) return t;
        if (sign > 0) {
            std::printf("fx - fxpa = %g - alpha*t = %g\n", ft - f0, expected * t);
            std::fflush(stdout);
        }
        t *= rho;
        if (i + 1 == maxIter || !(t > tmin)) return 0.0;
    }
}

double BackTrackingLineSarchSolver::minimize(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p,
                                             Eigen::VectorXd const& g, std::uint64_t maxIter) const {
    return backtrack(f, x, p, g, maxIter, -1.0, t0, tmin, rho, c, name);
}

double BackTrackingLineSarchSolver::maximize(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p,
                                             Eigen::VectorXd const& g, std::uint64_t maxIter) const {
    return backtrack(f, x, p, g, maxIter, 1.0, t0, tmin, rho, c, name);
}

}  // namespace oopt
