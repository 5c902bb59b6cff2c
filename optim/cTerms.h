// Interface of an energy term: energy and forces of a set of atom positions.
#pragma once

#include <Eigen/Dense>

#include "cVector3.h"

class cTerms {
public:
    virtual ~cTerms() = default;

    // Sets energy to this term's energy and forces[0 .. nAtoms-1] to its forces (minus the gradient).
    virtual void evaluator(cVector3 const* positions, int nAtoms, double& energy, cVector3* forces) const = 0;
    // Positions as 3 nAtoms doubles (x, y, z per atom); adds the term's energy and forces to what the caller set.
    virtual void evaluator(Eigen::VectorXd const& positions, int nAtoms, double& energy,
                           Eigen::VectorXd& forces) const = 0;
};
