// Large-scale trust-region subproblem solver: minimises 1/2 x'Hx + g'x subject to |x| <= radius for a sparse
// symmetric H by the bordered-matrix eigenvalue method. For a parameter alpha the two smallest eigenpairs of
// B(alpha) = [alpha g'; g H] give candidate steps; alpha is adjusted by safeguarded interpolation until a step
// lies on the sphere, the solution proves interior (then H x = -g is solved by conjugate gradients), a
// combination of both eigenvectors is quasi-optimal, the bracket of alpha has shrunk, or the step limit is hit.
//
// Use: construct, init(), solve(x, lambda), read iteration; then discard (one solver per H and g).
#pragma once

#include <armadillo>
#include <memory>

#include "EigenPair.h"
#include "TRSBAlphaMat.h"
#include "TRSOptions.h"

class TRSSolver {
public:
    // Copies H and g (the caller may release them afterwards); options are borrowed and only read. Throws the
    // std::length_error of TRSBAlphaMat for a g that does not fit H.
    TRSSolver(arma::sp_mat const& H, arma::vec const& g, double const& radius, TRSOptions const* options);
    // The same with H taken over rather than copied: for a matrix the caller has no further use for.
    TRSSolver(arma::sp_mat&& H, arma::vec const& g, double const& radius, TRSOptions const* options);

    // States that H is positive semidefinite up to rounding, which spares the large eigen-solves their tests of
    // definiteness (see BorderedShiftInverse). Call before init; a false statement can give a wrong step.
    void declareSemidefinite() { bAlphaMat->hSemidefinite = true; }

    // Initial bracket, eigen-solve and choice of pair; returns true. Call once before solve.
    bool init();
    // Runs update steps until a stop flag is set, then writes the step into x (resized; emptied when no
    // eigenpair gives a step) and the multiplier estimate into lambda. Throws std::logic_error
    // "TRSSolver is uninitialized." before init. A zero gradient gives the zero step (the stationary point of
    // the model, its minimiser whenever H is positive semidefinite) with lambda 0 at once.
    void solve(arma::vec& x, double& lambda);

    std::unique_ptr<TRSBAlphaMat> bAlphaMat;
    int n;
    EigenPair pair1;  // smallest eigenvalue of B(alpha)
    EigenPair pair2;  // second smallest
    TRSConvergenceState state;
    int eigStatus = -1;   // 2: both pairs computed by the last eigen-solve; -1: it failed
    int iteration = 0;    // update steps done, plus one once solve has written the solution
    int chosenPair = 0;   // the pair of the current iterate: 0 none, 1 or 2
    double deltaU = 0.0;  // upper bound of the smallest eigenvalue of H
    double alphaL = 0.0;
    double alphaU = 0.0;
    double alpha = 0.0;  // equal to the corner of B
    double lambdaQuasi = 0.0;
    arma::vec xQuasi;     // the last quasi-optimal candidate
    arma::vec hardCaseZ;  // hard-case direction: zeros until pair 1 first has a small nu
    bool initialised = false;
    bool converged = false;
    TRSOptions const* options;

    // Eigen-solves made so far (for measurements).
    int eigenSolves = 0;

private:
    // Sizes the pairs and vectors for the bordered matrix of either public constructor.
    TRSSolver(std::unique_ptr<TRSBAlphaMat> mat, TRSOptions const* options);
    // Eigen-solve at the current alpha and choice of pair, shared by init and every update step.
    void eigenSolveAndAdjust();
    bool checkConvergence();
};
