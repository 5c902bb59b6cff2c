// The negation -f of an objective f, so that a minimiser can maximise f.
#pragma once

#include "ObjectiveFunction.h"

namespace oopt {

class MinusObjectiveFunction : public ObjectiveFunction {
public:
    // f is borrowed and must outlive this object.
    explicit MinusObjectiveFunction(ObjectiveFunction* f) : function(f) {}

    int getDimension() const override { return function->getDimension(); }
    double operator()(Eigen::VectorXd const& x) override { return -(*function)(x); }
    double getLinearApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient) override {
        double const value = function->getLinearApprox(x, gradient);
        gradient = -gradient;
        return -value;
    }
    double getQuadraticApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient, Eigen::MatrixXd& hessian) override {
        double const value = function->getQuadraticApprox(x, gradient, hessian);
        gradient = -gradient;
        hessian = -hessian;
        return -value;
    }

private:
    ObjectiveFunction* function;
};

}  // namespace oopt
