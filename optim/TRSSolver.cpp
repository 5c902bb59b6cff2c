// Trust-region subproblem solver: the fixed order of eigen-solves, bracket updates and stop tests.
#include "TRSSolver.h"

#include <stdexcept>
#include <utility>

#include "TRSBounds.h"
#include "TRSConvergence.h"
#include "TRSOutput.h"

// Finds the trust-region step by steering alpha, the corner of the bordered matrix, until a stop
// test passes. init sets up the bracket and makes the first eigen-solve; solve then repeats one
// cycle: turn the pairs into a point, narrow the bracket, propose an alpha, solve again, test.
// Pairs, bracket, chosenPair and stop flags are members, so each stage reads what the one before
// left there. init must run before solve, which throws otherwise.
TRSSolver::TRSSolver(arma::sp_mat const& H, arma::vec const& g, double const& radius, TRSOptions const* options)
    : TRSSolver(std::make_unique<TRSBAlphaMat>(H, g, radius), options) {}

TRSSolver::TRSSolver(arma::sp_mat&& H, arma::vec const& g, double const& radius, TRSOptions const* options)
    : TRSSolver(std::make_unique<TRSBAlphaMat>(std::move(H), g, radius), options) {}

// n is read from the member, not from the moved-from argument; this relies on bAlphaMat being
// declared before n in the class.
TRSSolver::TRSSolver(std::unique_ptr<TRSBAlphaMat> mat, TRSOptions const* options)
    : bAlphaMat(std::move(mat)), n(static_cast<int>(bAlphaMat->n)), options(options) {
    pair1.v.zeros(n + 1);
    pair2.v.zeros(n + 1);
    // All zeros stands for "no hard-case direction yet"; TRS::output tests for it before pushing
    // the step outward.
    hardCaseZ.zeros(n);
    xQuasi.zeros(n);
}

void TRSSolver::eigenSolveAndAdjust() {
    eigStatus = TRS::calculateEigenPairs(*bAlphaMat, pair1, pair2, TRS::eigenPairsRequested, TRS::eigenTolerance);
    ++eigenSolves;
    if (eigStatus > 0) deltaU = TRS::upd_deltaU(*bAlphaMat, pair1, deltaU);
    int count = 0;
    // adjustAlpha may bisect and solve again, so its result replaces alpha to keep it equal to the
    // corner of B.
    alpha = TRS::adjustAlpha(eigStatus, *bAlphaMat, pair1, pair2, chosenPair, alphaL, alphaU, deltaU, count, hardCaseZ,
                             *options);
    eigenSolves += count;
}

bool TRSSolver::checkConvergence() {
    return TRS::convergenceCheck(state, *bAlphaMat, pair1, pair2, alphaL, alphaU, eigStatus, iteration,
                                 options->maxIter, chosenPair, xQuasi, lambdaQuasi, *options);
}

bool TRSSolver::init() {
    initialised = true;
    if (bAlphaMat->normG == 0.0) {
        // No gradient: the origin is stationary; no eigen-solve is needed to say so.
        state = TRSConvergenceState{};
        // The interior flag sends TRS::output to conjugate gradients with a zero right-hand side,
        // which accept x = 0 before any step.
        state.interior = true;
        converged = true;
        return true;
    }
    TRS::init_up_bounds(*bAlphaMat, deltaU, alphaU, alpha);
    bAlphaMat->update(alpha);
    eigStatus = TRS::calculateEigenPairs(*bAlphaMat, pair1, pair2, TRS::eigenPairsRequested, TRS::eigenTolerance);
    ++eigenSolves;
    double lambda1 = 0.0;
    TRS::init_lo_bounds(*bAlphaMat, pair1, lambda1, alphaL);
    deltaU = TRS::upd_deltaU(*bAlphaMat, pair1, deltaU);
    int count = 0;
    alpha = TRS::adjustAlpha(eigStatus, *bAlphaMat, pair1, pair2, chosenPair, alphaL, alphaU, deltaU, count, hardCaseZ,
                             *options);
    eigenSolves += count;
    converged = checkConvergence();
    return true;
}

void TRSSolver::solve(arma::vec& x, double& lambda) {
    if (!initialised) throw std::logic_error("TRSSolver is uninitialized.");
    if (!converged) {
        double const radius = bAlphaMat->radius;
        arma::vec const& g = bAlphaMat->g;
        // First update step: one-point interpolation.
        TRSPoint point = TRS::inter_point(pair1, pair2, chosenPair, g);
        // alpha still belongs to the pairs behind point here, so the bracket must move before a
        // new alpha is proposed.
        TRS::updateAlphaSafeguard(alpha, alphaL, alphaU, chosenPair, point, radius);
        bAlphaMat->update(TRS::upd_param0(point, radius, alpha, alphaL, alphaU, deltaU));
        eigenSolveAndAdjust();
        iteration = 1;
        converged = checkConvergence();
        // Later steps: two-point interpolation with the previous point.
        while (!converged) {
            TRSPoint const previous(point);
            point = TRS::inter_point(pair1, pair2, chosenPair, g);
            TRS::updateAlphaSafeguard(alpha, alphaL, alphaU, chosenPair, point, radius);
            bAlphaMat->update(TRS::upd_paramk(previous, point, radius, alpha, alphaL, alphaU, deltaU));
            eigenSolveAndAdjust();
            ++iteration;
            converged = checkConvergence();
        }
    }
    // With maxIter 1000 the limit flag first rises at iteration 1001, so such a run ends with 1002
    // here.
    ++iteration;
    TRS::output(*bAlphaMat, pair1, pair2, chosenPair, lambdaQuasi, xQuasi, hardCaseZ, x, lambda, state);
}
