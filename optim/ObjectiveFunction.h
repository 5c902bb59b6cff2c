// Interface of a function of n real variables that the minimisers of oopt can evaluate.
#pragma once

#include <Eigen/Dense>

class ObjectiveFunction {
public:
    // Virtual so that an objective held through this interface is destroyed completely.
    virtual ~ObjectiveFunction() = default;

    // Number of variables n.
    virtual int getDimension() const = 0;
    // f(x).
    virtual double operator()(Eigen::VectorXd const& x) = 0;
    // f(x); the gradient of f at x is written into gradient (resized as needed).
    virtual double getLinearApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient) = 0;
    // f(x) with its gradient and Hessian at x.
    virtual double getQuadraticApprox(Eigen::VectorXd const& x, Eigen::VectorXd& gradient,
                                      Eigen::MatrixXd& hessian) = 0;
};
