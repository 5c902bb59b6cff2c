// Bracket and updates of the border parameter alpha of the trust-region solver: the bounds [alphaL, alphaU],
// the upper bound deltaU on the smallest eigenvalue of H, the choice of the eigenpair that gives the iterate
// (bisecting alpha while none qualifies), and the interpolation that proposes the next alpha.
#pragma once

#include <armadillo>

#include "EigenPair.h"
#include "TRSBAlphaMat.h"
#include "TRSOptions.h"

namespace TRS {

// deltaU := the smallest diagonal element of H (a position without element counts as 0);
// alphaU := deltaU + |g| radius; alpha := min(0, alphaU).
void init_up_bounds(TRSBAlphaMat const& mat, double& deltaU, double& alphaU, double& alpha);
// lambda := lambda_1; alphaL := lambda_1 - |g| / radius.
void init_lo_bounds(TRSBAlphaMat const& mat, EigenPair const& pair1, double& lambda, double& alphaL);
// min(deltaU, Rayleigh quotient of H at u_1); deltaU itself when that quotient is not a number.
double upd_deltaU(TRSBAlphaMat const& mat, EigenPair const& pair1, double deltaU);

// True when the pair gives no usable step: epsNu |u| >= size nu, that is |x| >= size / epsNu (the solver
// passes the larger of |g| and the radius as size).
bool smallNuCheck(EigenPair const& pair, double size, double epsNu);

// Chooses the pair of the iterate (1 when pair 1 is usable, else 2 when pair 2 is, else 0). While none is,
// bisects alpha toward alphaL (alphaU following the old alpha) with a new eigen-solve each time, until a pair
// qualifies or the bracket is small. The first unusable pair 1 met gives the hard-case direction, unless
// hardCaseZ already holds one. Returns alpha, which is also the corner of B; count receives the eigen-solves.
double adjustAlpha(int& eigStatus, TRSBAlphaMat& mat, EigenPair& pair1, EigenPair& pair2, int& chosenPair,
                   double& alphaL, double& alphaU, double& deltaU, int& count, arma::vec& hardCaseZ,
                   TRSOptions const& options);

// Moves one end of the bracket to alpha, the value at which the pairs of point were computed.
void updateAlphaSafeguard(double alpha, double& alphaL, double& alphaU, double chosenPair, TRSPoint const& point,
                          double radius);

// Next alpha of the first update step, by one-point interpolation at point; an estimate that is not a number
// or falls outside the bracket gives way to the first-order estimate at deltaU, then to the midpoint. Throws
// std::domain_error for a point not marked valid.
double upd_param0(TRSPoint const& point, double radius, double alpha, double alphaL, double alphaU, double deltaU);
// Next alpha of later steps, by two-point interpolation between previous and current; the same fallbacks.
// alpha is not used.
double upd_paramk(TRSPoint const& previous, TRSPoint const& current, double radius, double alpha, double alphaL,
                  double alphaU, double deltaU);

}  // namespace TRS
