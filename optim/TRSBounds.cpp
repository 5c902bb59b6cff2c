// Bracket and updates of the border parameter. Interpolated values are accepted only inside the bracket:
// a comparison with a value that is not a number is false, so such values fall back to the safe estimates.
#include "TRSBounds.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace TRS {

namespace {

bool inBracket(double value, double alphaL, double alphaU) {
    return alphaL <= value && value <= alphaU;
}

bool bracketSmall(double alphaL, double alphaU, double epsAlpha) {
    return std::abs(alphaU - alphaL) <= epsAlpha * std::max(std::abs(alphaL), std::abs(alphaU));
}

// First-order estimate of deltaU + phi(deltaU) from a point.
double deltaUEstimate(TRSPoint const& point, double deltaU) {
    return deltaU + point.phi + (deltaU - point.lambda) * point.phiPrime;
}

// Pair 1 if usable; else records the hard-case direction and takes pair 2 if the solve gave it and it is usable.
//
// A pair is unusable when its step |x| = |u| / nu is at least size / epsNu. Measured against |g| alone, that
// length depends on the units of g (|g| / epsNu is no length): with a small gradient every step near the
// sphere counted as unusable, even at the solution, and the bisection then walked away from it. The larger of
// |g| and the radius keeps the test as it is for gradients longer than the radius and makes it a multiple of
// the radius below.
int choosePair(int eigStatus, TRSBAlphaMat const& mat, EigenPair const& pair1, EigenPair const& pair2,
               arma::vec& hardCaseZ, double epsNu) {
    double const size = std::max(mat.normG, mat.radius);
    if (!smallNuCheck(pair1, size, epsNu)) return 1;
    if (hardCaseZ.n_elem == 0 || !arma::any(hardCaseZ != 0.0)) hardCaseZ = pair1.u();
    if (eigStatus >= 2 && !smallNuCheck(pair2, size, epsNu)) return 2;
    return 0;
}

}  // namespace

void init_up_bounds(TRSBAlphaMat const& mat, double& deltaU, double& alphaU, double& alpha) {
    // arma's diag() of a sparse matrix holds explicit zeros for absent diagonal elements.
    deltaU = mat.n ? arma::vec(arma::mat(mat.H.diag())).min() : 0.0;
    alphaU = deltaU + mat.normG * mat.radius;
    alpha = std::min(0.0, alphaU);
}

void init_lo_bounds(TRSBAlphaMat const& mat, EigenPair const& pair1, double& lambda, double& alphaL) {
    lambda = pair1.lambda;
    alphaL = pair1.lambda - mat.normG / mat.radius;
}

double upd_deltaU(TRSBAlphaMat const& mat, EigenPair const& pair1, double deltaU) {
    double const c = pair1.v[0];
    double const candidate = pair1.lambda - arma::dot(mat.g, pair1.u()) * c / (1.0 - c * c);
    return std::isnan(candidate) ? deltaU : std::min(deltaU, candidate);
}

bool smallNuCheck(EigenPair const& pair, double normG, double epsNu) {
    return epsNu * pair.normU >= normG * pair.nu;
}

double adjustAlpha(int& eigStatus, TRSBAlphaMat& mat, EigenPair& pair1, EigenPair& pair2, int& chosenPair,
                   double& alphaL, double& alphaU, double& deltaU, int& count, arma::vec& hardCaseZ,
                   TRSOptions const& options) {
    chosenPair = eigStatus >= 1 ? choosePair(eigStatus, mat, pair1, pair2, hardCaseZ, options.epsNu) : 0;
    count = 0;
    bool small = bracketSmall(alphaL, alphaU, options.epsAlpha);
    while (chosenPair == 0 && !small) {
        alphaU = mat.alpha;
        mat.update((alphaL + mat.alpha) / 2.0);
        small = bracketSmall(alphaL, alphaU, options.epsAlpha);
        eigStatus = calculateEigenPairs(mat, pair1, pair2, eigenPairsRequested, eigenTolerance);
        ++count;
        if (eigStatus > 0) {
            deltaU = upd_deltaU(mat, pair1, deltaU);
            chosenPair = choosePair(eigStatus, mat, pair1, pair2, hardCaseZ, options.epsNu);
        }
    }
    return mat.alpha;
}

void updateAlphaSafeguard(double alpha, double& alphaL, double& alphaU, double chosenPair, TRSPoint const& point,
                          double radius) {
    if (chosenPair != 1)
        alphaU = alpha;
    else if (point.normX < radius)
        alphaL = alpha;
    else if (point.normX > radius)
        alphaU = alpha;
}

double upd_param0(TRSPoint const& point, double radius, double alpha, double alphaL, double alphaU, double deltaU) {
    if (!point.valid) throw std::domain_error("iPoint is not a valid point. Iterate from first alpha adjustment is 0.");
    double const normX = point.normX;
    double const alpha1 =
        alpha + ((alpha - point.lambda) / normX) * ((radius - normX) / radius) * (radius + 1.0 / normX);
    if (inBracket(alpha1, alphaL, alphaU)) return alpha1;
    double const alpha2 = deltaUEstimate(point, deltaU);
    if (inBracket(alpha2, alphaL, alphaU)) return alpha2;
    return (alphaL + alphaU) / 2.0;
}

double upd_paramk(TRSPoint const& previous, TRSPoint const& current, double radius, double /*alpha*/, double alphaL,
                  double alphaU, double deltaU) {
    // Below this size a difference counts as none.
    constexpr double tiny = 2e-308;
    TRSPoint const& a = previous;
    TRSPoint const& b = current;
    double const midpoint = (alphaL + alphaU) / 2.0;

    // The lambda at which the secant through (lambda_A, 1/|x_A|) and (lambda_B, 1/|x_B|) reaches 1/radius.
    double lambdaHat = deltaU;
    if (std::abs((b.normX - a.normX) * radius) > tiny)
        lambdaHat =
            std::min(deltaU, (a.normX * a.lambda * (b.normX - radius) + b.normX * b.lambda * (radius - a.normX)) /
                                 (radius * (b.normX - a.normX)));
    if (std::abs(b.lambda - a.lambda) <= tiny) return midpoint;
    double const omega = (b.lambda - lambdaHat) / (b.lambda - a.lambda);
    double const d = (omega * b.normX + (1.0 - omega) * a.normX) * (b.lambda - a.lambda);
    if (std::abs(d) <= tiny) return midpoint;
    // lambda + phi is the alpha at which a point was computed: the first two terms interpolate those linearly.
    double const alpha1 = omega * (a.lambda + a.phi) + (1.0 - omega) * (b.lambda + b.phi) +
                          a.normX * b.normX * (b.normX - a.normX) * (a.lambda - lambdaHat) * (b.lambda - lambdaHat) / d;
    if (inBracket(alpha1, alphaL, alphaU)) return alpha1;
    double const alpha2 = deltaUEstimate(a.normX <= b.normX ? a : b, deltaU);
    if (inBracket(alpha2, alphaL, alphaU)) return alpha2;
    return midpoint;
}

}  // namespace TRS
