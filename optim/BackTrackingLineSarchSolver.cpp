// Backtracking line search: shrinks a trial step until it gives a sufficient decrease (Armijo rule).
#include "BackTrackingLineSarchSolver.h"

#include <cmath>
#include <cstdio>

namespace oopt {

BackTrackingLineSarchSolver::BackTrackingLineSarchSolver(char const* name_, double t0_, double tmin_, double rho_,
                                                         double c_)
    : t0(t0_), tmin(tmin_), rho(rho_), c(c_), name(name_) {}

double BackTrackingLineSarchSolver::minimize(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p,
                                             Eigen::VectorXd const& g, std::uint64_t maxIter) const {
    double const expected = -c * g.dot(p);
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
        if (std::isfinite(ft) && f0 - ft >= expected * t) return t;
        t *= rho;
        if (i + 1 == maxIter || !(t > tmin)) return 0.0;
    }
}

double BackTrackingLineSarchSolver::maximize(ObjectiveFunction& f, Eigen::VectorXd const& x, Eigen::VectorXd const& p,
                                             Eigen::VectorXd const& g, std::uint64_t maxIter) const {
    double const expected = c * g.dot(p);
    double const f0 = f(x);
    if (maxIter == 0 || !(t0 > tmin)) return 0.0;
    double t = t0;
    for (std::uint64_t i = 0;; ++i) {
        Eigen::VectorXd const trial = x + t * p;
        double const ft = f(trial);
        if (name) {
            std::printf("%sIteration %llu : f(x) = %g - f(x + %g*p) = %g\n", name, static_cast<unsigned long long>(i),
                        f0, t, ft);
        }
        if (std::isfinite(ft) && ft - f0 >= expected * t) return t;
        std::printf("fx - fxpa = %g - alpha*t = %g\n", ft - f0, expected * t);
        std::fflush(stdout);
        t *= rho;
        if (i + 1 == maxIter || !(t > tmin)) return 0.0;
    }
}

}  // namespace oopt
