// Stop tests of the trust-region solver. The quasi-optimal test forms the two unit combinations
// t1 v1 + t2 v2 whose first component is 1 / sqrt(1 + radius^2): their steps lie exactly on the sphere.
#include "TRSConvergence.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace TRS {

double objectiveValue(TRSBAlphaMat const& mat, arma::vec const& x, bool quadraticOnly, bool halfQuadratic) {
    double q = arma::dot(x, mat.H * x);
    if (halfQuadratic) q /= 2.0;
    return quadraticOnly ? q : q + arma::dot(mat.g, x);
}

bool quasiOptimalSolutionCheck(TRSBAlphaMat const& mat, EigenPair const& pair1, EigenPair const& pair2,
                               double eigStatus, TRSOptions const& options, arma::vec& x, double& lambda) {
    if (eigStatus < 2) return false;
    double const a = pair1.v[0];
    double const b = pair2.v[0];
    double const s = a * a + b * b;
    double const d = 1.0 + mat.radius * mat.radius;
    if (d * s < 1.0) return false;
    double const sigma = std::sqrt(d * s - 1.0);
    double const tau = std::sqrt(d) * s;
    arma::vec const u1 = pair1.u();
    arma::vec const u2 = pair2.u();
    auto passes = [&](double t1, double t2) {
        x = (t1 * u1 + t2 * u2) / (t1 * a + t2 * b);
        lambda = t1 * t1 * pair1.lambda + t2 * t2 * pair2.lambda;
        return objectiveValue(mat, x, false, true) * (-2.0 * options.epsHC / (1.0 - options.epsHC)) >=
               (pair2.lambda - pair1.lambda) * t2 * t2 * d;
    };
    if (d * s == 1.0) return passes(a / std::sqrt(s), b / std::sqrt(s));
    if (passes((a - sigma * b) / tau, (sigma * a + b) / tau)) return true;
    return passes((a + sigma * b) / tau, (b - sigma * a) / tau);
}

bool boundarySolutionCheck(EigenPair const& pair, double lambda, double radius, double epsDelta) {
    return radius * epsDelta >= std::abs(pair.normU / pair.nu - radius) && lambda <= 0.0;
}

bool interiorSolutionCheck(EigenPair const& pair, double radius, double epsInt) {
    return radius * pair.nu > pair.normU && pair.lambda > -epsInt;
}

bool convergenceCheck(TRSConvergenceState& state, TRSBAlphaMat const& mat, EigenPair& pair1, EigenPair& pair2,
                      double alphaL, double alphaU, int eigStatus, int iteration, int maxIter, int chosenPair,
                      arma::vec& xQuasi, double& lambdaQuasi, TRSOptions const& options) {
    state.iterationLimit = iteration > maxIter;
    state.quasiOptimal = quasiOptimalSolutionCheck(mat, pair1, pair2, eigStatus, options, xQuasi, lambdaQuasi);
    // A step of pair 1 on the sphere (within the band) with a positive eigenvalue has a negative multiplier:
    // H is then positive definite and its Newton step is no longer, so the solution lies inside.
    state.interior =
        eigStatus > 0 && (interiorSolutionCheck(pair1, mat.radius, options.epsInt) ||
                          (pair1.lambda > 0.0 && pair1.normU <= (1.0 + options.epsDelta) * mat.radius * pair1.nu));
    if (chosenPair != 0) {
        EigenPair const& chosen = chosenPair == 1 ? pair1 : pair2;
        // Only pair 1 gives a boundary solution: the step of pair 2 solves (H - lambda_2 I) x = -g, and
        // H - lambda_2 I is not positive semidefinite (lambda_2 lies above the smallest eigenvalue of H), so a
        // step of pair 2 on the sphere is no minimiser; the quasi-optimal test and the hard-case push handle it.
        state.boundary = chosenPair == 1 && boundarySolutionCheck(chosen, pair1.lambda, mat.radius, options.epsDelta);
        state.intervalSmall =
            std::abs(alphaU - alphaL) <= options.epsAlpha * std::max(std::abs(alphaL), std::abs(alphaU));
    } else {
        state.boundary = false;
        state.intervalSmall = true;
    }
    return state.any();
}

}  // namespace TRS

TRSTimePoint spawnTimer() {
    return std::chrono::steady_clock::now();
}

void tic(TRSTimePoint& point) {
    point = std::chrono::steady_clock::now();
}

long long toc(TRSTimePoint& point, bool print) {
    TRSTimePoint const now = std::chrono::steady_clock::now();
    long long const ms = std::chrono::duration_cast<std::chrono::nanoseconds>(now - point).count() / 1000000;
    point = std::chrono::steady_clock::now();
    if (print) std::printf("tic-toc time (ms): %lld\n", ms);
    return ms;
}

namespace {

// "[matrix size: RxC; " + middle + "n_nonzero: S; density: P%]"
std::string describe(arma::sp_mat const& matrix, std::string const& middle) {
    double const elements = static_cast<double>(matrix.n_elem);
    double const density = elements > 0.0 ? static_cast<double>(matrix.n_nonzero) / elements * 100.0 : 0.0;
    std::ostringstream text;
    text << "[matrix size: " << matrix.n_rows << "x" << matrix.n_cols << "; " << middle
         << "n_nonzero: " << matrix.n_nonzero << "; density: " << density << "%]";
    return text.str();
}

}  // namespace

std::string matDetailsToString(arma::sp_mat const& matrix) {
    return describe(matrix, "n_elems: " + std::to_string(matrix.n_elem) + "; ");
}

void printSpMatDetails(arma::sp_mat const& matrix) {
    std::printf("%s\n", describe(matrix, "").c_str());
}
