// Solution of the trust-region solver from its stop flags: the step and its multiplier, with a
// conjugate-gradient solve for an interior solution and the hard-case push onto the sphere.
#pragma once

#include <armadillo>

#include "EigenPair.h"
#include "TRSBAlphaMat.h"
#include "TRSOptions.h"

// Solves A x = b for a symmetric positive definite A by conjugate gradients from x = 0 (x is resized to b).
// True when the residual norm, tested before each of at most maxIter + 1 steps, is tol or below; false when
// the steps run out (the residual after the last one is not tested) or as soon as a residual is not a finite
// number (A not positive definite, or overflow).
bool CGMethod(arma::sp_mat const& A, arma::vec& x, arma::vec const& b, double tol, int maxIter);

namespace TRS {

// Exit status of a run whose interior solve failed.
constexpr int cgFailureStatus = 5;

// Writes the step x and the multiplier lambda as the first set flag of state says: boundary or limit, the
// chosen pair's step; interior, the solution of H x = -g; quasi-optimal, the stored candidate; small bracket,
// the chosen pair's step pushed onto the sphere along hardCaseZ when it lies inside. With no chosen pair on a
// small-bracket or limit stop, x is emptied: the solver has no step. A failed interior solve ends the run
// (a cRunError of status cgFailureStatus, its message for standard output).
void output(TRSBAlphaMat const& mat, EigenPair const& pair1, EigenPair const& pair2, double chosenPair,
            double lambdaQuasi, arma::vec const& xQuasi, arma::vec const& hardCaseZ, arma::vec& x, double& lambda,
            TRSConvergenceState const& state);

// Moves x (of length normX < radius) along z onto the sphere, by the root of smaller size.
void correctXSolution(arma::vec const& z, arma::vec& x, double normX, double radius);

}  // namespace TRS
