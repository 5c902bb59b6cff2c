// Iterative solver frame: repeats a step of a derived method until the residual falls below a tolerance.
#pragma once

#include <Eigen/Dense>

#include "ObjectiveFunction.h"

namespace oopt {

class Solver {
public:
    // Outcome of one step, and why the last run ended.
    enum class Status {
        running,    // a step was taken (or the run is under way)
        converged,  // the residual fell below the tolerance
        stepLimit,  // the step limit was reached first
        stalled,    // not even a steepest-descent step lowers f: further steps would repeat the same failure
        notFinite,  // f or its gradient was not finite; the point is the last one where both were
    };

    // name labels the iteration lines on standard output; null writes none.
    explicit Solver(char const* name);
    virtual ~Solver() = default;

    // Minimises f from x for at most maxSteps steps, stopping once tol > getResiduals(). x receives the result,
    // which is also the returned point.
    Eigen::VectorXd& minimize(ObjectiveFunction& f, Eigen::VectorXd& x, unsigned long maxSteps, double tol);
    // The same from the zero vector.
    Eigen::VectorXd& minimize(ObjectiveFunction& f, unsigned long maxSteps, double tol);
    Eigen::VectorXd& maximize(ObjectiveFunction& f, Eigen::VectorXd& x, unsigned long maxSteps, double tol);
    Eigen::VectorXd& maximize(ObjectiveFunction& f, unsigned long maxSteps, double tol);

    virtual Status doStepMaximize(ObjectiveFunction& f) = 0;
    virtual Status doStepMinimize(ObjectiveFunction& f) = 0;
    virtual double getResiduals() const = 0;

    Eigen::VectorXd point;  // the current iterate
    bool converged = true;  // whether the last run met its tolerance
    char const* name;
    double tolerance = 0.0;  // of the last run
    // Index (from 0) of the last step after which the tolerance was still not met.
    int lastIteration = 0;
    Status status = Status::running;  // how the last run ended

private:
    Eigen::VectorXd& run(ObjectiveFunction& f, Eigen::VectorXd& x, unsigned long maxSteps, double tol, bool maximise);
};

}  // namespace oopt
