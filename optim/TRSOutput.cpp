// Solution output of the trust-region solver and its conjugate-gradient interior solve.
#include "TRSOutput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "cRunError.h"

bool CGMethod(arma::sp_mat const& A, arma::vec& x, arma::vec const& b, double tol, int maxIter) {
    x.zeros(b.n_elem);
    arma::vec r = b;
    arma::vec p = r;
    double rr = arma::dot(r, r);
    // The residual is tested before each step only: after the last allowed step (maxIter + 1 of them) the solve
    // has failed, whatever that step reached.
    for (int i = 0; i <= maxIter; ++i) {
        double const residual = std::sqrt(rr);
        // A residual that is not a number would pass no test: it is a breakdown, never convergence.
        if (!std::isfinite(residual)) return false;
        if (residual <= tol) return true;
        arma::vec const q = A * p;
        double const a = rr / arma::dot(p, q);
        x += a * p;
        r -= a * q;
        double const rrNext = arma::dot(r, r);
        p = r + (rrNext / rr) * p;
        rr = rrNext;
    }
    return false;
}

namespace TRS {

namespace {

// Ends the run after a failed interior solve; the message follows the log printed so far.
[[noreturn]] void endRunAfterCGFailure() {
    throw cRunError(cgFailureStatus, "Couldn't converge CG for interior solution\n",
                    cRunError::eStream::standardOutput);
}

}  // namespace

void output(TRSBAlphaMat const& mat, EigenPair const& pair1, EigenPair const& pair2, double chosenPair,
            double lambdaQuasi, arma::vec const& xQuasi, arma::vec const& hardCaseZ, arma::vec& x, double& lambda,
            TRSConvergenceState const& state) {
    lambda = std::numeric_limits<double>::quiet_NaN();
    EigenPair const& chosen = chosenPair == 1 ? pair1 : pair2;
    if (state.boundary) {
        lambda = pair1.lambda;
        x = chosen.x();
    } else if (state.interior) {
        lambda = 0.0;
        if (!CGMethod(mat.H, x, -mat.g, 1e-6, 1000)) endRunAfterCGFailure();
    } else if (state.quasiOptimal) {
        lambda = lambdaQuasi;
        x = xQuasi;
    } else if (state.intervalSmall || state.iterationLimit) {
        lambda = pair1.lambda;
        if (chosenPair == 0) {
            x.reset();
            return;
        }
        x = chosen.x();
        if (state.intervalSmall) {
            double const normX = arma::norm(x);
            if (normX < mat.radius && arma::any(hardCaseZ != 0.0)) correctXSolution(hardCaseZ, x, normX, mat.radius);
        }
    }
}

void correctXSolution(arma::vec const& z, arma::vec& x, double normX, double radius) {
    arma::vec const zHat = z / arma::norm(z);
    double const c = arma::dot(zHat, x);
    double const s = c <= 0.0 ? 1.0 : -1.0;
    // The roots of |x + tau zHat| = radius are -c +- sqrt(c^2 + radius^2 - normX^2); the smaller one is written
    // as the product of the roots over the other root, which suffers no cancellation.
    double const tau = (normX * normX - radius * radius) / (s * std::sqrt(c * c + radius * radius - normX * normX) - c);
    x += tau * zHat;
}

}  // namespace TRS
