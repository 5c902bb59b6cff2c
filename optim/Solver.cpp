// Iterative solver frame: repeats a step of a derived method until the residual falls below a tolerance.
#include "Solver.h"

#include <cstdio>

namespace oopt {

// The pointer is kept, not the text, so the string must outlive the solver.
Solver::Solver(char const* name_) : name(name_) {}

Eigen::VectorXd& Solver::minimize(ObjectiveFunction& f, Eigen::VectorXd& x, unsigned long maxSteps, double tol) {
    return run(f, x, maxSteps, tol, false);
}

Eigen::VectorXd& Solver::minimize(ObjectiveFunction& f, unsigned long maxSteps, double tol) {
    // This start vector dies on return; the caller gets a reference to the member point, which the
    // next run overwrites.
    Eigen::VectorXd x = Eigen::VectorXd::Zero(f.getDimension());
    return run(f, x, maxSteps, tol, false);
}

Eigen::VectorXd& Solver::maximize(ObjectiveFunction& f, Eigen::VectorXd& x, unsigned long maxSteps, double tol) {
    return run(f, x, maxSteps, tol, true);
}

Eigen::VectorXd& Solver::maximize(ObjectiveFunction& f, unsigned long maxSteps, double tol) {
    Eigen::VectorXd x = Eigen::VectorXd::Zero(f.getDimension());
    return run(f, x, maxSteps, tol, true);
}

Eigen::VectorXd& Solver::run(ObjectiveFunction& f, Eigen::VectorXd& x, unsigned long maxSteps, double tol,
                             bool maximise) {
    converged = false;
    point = x;
    tolerance = tol;
    // Stands when the loop runs out, and also for maxSteps = 0, where x comes back unchanged.
    status = Status::stepLimit;
    for (unsigned long j = 0; j < maxSteps; ++j) {
        // Shows the state before step j, at the cost of one more evaluation of f; when maximising,
        // f is printed with its own sign.
        if (name) {
            std::printf("%sIteration %lu : f(x) = %g - residual = %g", name, j, f(point), getResiduals());
            if (maximise) {
                std::printf(" - x =");
                for (Eigen::Index k = 0; k < point.size(); ++k) std::printf(" %g", point[k]);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        Status const step = maximise ? doStepMaximize(f) : doStepMinimize(f);
        // After a non-finite evaluation the residual is not trustworthy, whatever its value.
        if (step != Status::notFinite && tol > getResiduals()) {
            converged = true;
            status = Status::converged;
            break;
        }
        // Not reached on convergence: a run that converges at j = 3 leaves 2 here.
        lastIteration = static_cast<int>(j);
        if (step != Status::running) {
            status = step;
            break;
        }
    }
    x = point;
    return point;
}

}  // namespace oopt
