// Limited-memory BFGS minimiser: two-loop recursion over recent position and gradient changes, with a
// backtracking line search along the resulting direction.
#include "LBFGSSolver.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "MinusObjectiveFunction.h"

namespace oopt {

namespace {

// Far more than the line search can make: with t0 = 1, rho = 0.5 and tmin = 1e-11 it stops after 37 trials.
constexpr std::uint64_t kLineSearchTrials = 200000;

// A decrease of f within this share of its value is rounding, not progress.
constexpr double kRoundingShare = 4.0 * std::numeric_limits<double>::epsilon();

bool isFinite(double value, Eigen::VectorXd const& gradient) {
    return std::isfinite(value) && gradient.allFinite();
}

}  // namespace

LBFGSSolver::LBFGSSolver(std::uint64_t m_, char const* name, char const* lineSearchName)
    : Solver(name), m(m_), lineSearch(lineSearchName, 1.0, 1e-11, 0.5, 0.5) {}

Solver::Status LBFGSSolver::doStepMaximize(ObjectiveFunction& f) {
    MinusObjectiveFunction minus(&f);
    return doStepMinimize(minus);
}

Solver::Status LBFGSSolver::doStepMinimize(ObjectiveFunction& f) {
    // A new problem (or one whose last gradient was unusable) starts afresh.
    if (gradient.size() != f.getDimension() || !gradient.allFinite()) {
        history.clear();
        warnedDirection = false;
        value = f.getLinearApprox(point, gradient);
        if (!isFinite(value, gradient)) return Status::notFinite;
    }

    Eigen::VectorXd direction = getDirection();
    double t = lineSearch.minimize(f, point, direction, gradient, kLineSearchTrials);
    if (!(t > 0.0) && !history.empty()) {
        // The curvature pairs led nowhere: try the steepest descent before giving up.
        history.clear();
        direction = -gradient;
        t = lineSearch.minimize(f, point, direction, gradient, kLineSearchTrials);
    }
    if (!(t > 0.0)) return Status::stalled;

    Eigen::VectorXd s = t * direction;
    Eigen::VectorXd next = point + s;
    Eigen::VectorXd nextGradient;
    double const nextValue = f.getLinearApprox(next, nextGradient);
    if (!isFinite(nextValue, nextGradient)) return Status::notFinite;
    // A step that lowers f by no more than its rounding (a gradient too small for the precision of f, a tolerance
    // beyond reach) would be followed by as many such steps as allowed: the minimisation has ended.
    if (!(value - nextValue > kRoundingShare * std::abs(value))) return Status::stalled;

    Eigen::VectorXd y = nextGradient - gradient;
    point = std::move(next);
    gradient = std::move(nextGradient);
    value = nextValue;
    double const sy = s.dot(y);
    // A pair with s.y = 0 or y = 0 would divide by zero in the recursion; it carries no curvature anyway.
    if (sy != 0.0 && y.squaredNorm() > 0.0) {
        while (!history.empty() && history.size() >= m) history.pop_front();
        if (m > 0) history.push_back({std::move(y), std::move(s), sy});
    }
    return Status::running;
}

Eigen::VectorXd LBFGSSolver::getDirection() {
    if (history.empty()) return -gradient;

    Eigen::VectorXd q = -gradient;
    std::vector<double> alpha(history.size());
    size_t k = history.size();
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        alpha[--k] = it->s.dot(q) / it->sy;
        q -= alpha[k] * it->y;
    }
    sCorrection const& newest = history.back();
    q *= newest.sy / newest.y.squaredNorm();
    k = 0;
    for (sCorrection const& pair : history) {
        double const beta = pair.y.dot(q) / pair.sy;
        q += (alpha[k++] - beta) * pair.s;
    }

    if (!(q.squaredNorm() >= 1e-11)) {
        if (!warnedDirection) {
            std::printf("[ERROR] Negative definite hessian\n");
            std::fflush(stdout);
            warnedDirection = true;
        }
        history.clear();
        return -gradient;
    }
    // Pairs of negative curvature can turn the direction uphill; the line search would then accept a rise.
    if (!(gradient.dot(q) < 0.0)) {
        history.clear();
        return -gradient;
    }
    return q;
}

}  // namespace oopt
