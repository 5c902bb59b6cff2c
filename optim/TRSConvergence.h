// Stop tests of the trust-region solver: boundary, interior, quasi-optimal, small bracket and iteration limit,
// with the value of the quadratic model; and small measuring aids offered to callers of the solver.
#pragma once

#include <armadillo>
#include <chrono>
#include <string>

#include "EigenPair.h"
#include "TRSBAlphaMat.h"
#include "TRSOptions.h"

namespace TRS {

// q = x'Hx, halved when halfQuadratic; q alone when quadraticOnly, else q + g'x. With (false, true) this is
// the model value 1/2 x'Hx + g'x.
double objectiveValue(TRSBAlphaMat const& mat, arma::vec const& x, bool quadraticOnly, bool halfQuadratic);

// Looks for a point on the sphere combining both eigenvectors whose model value is within the hard-case
// tolerance of the optimum. Needs both pairs (eigStatus 2). x and lambda receive the last candidate formed,
// whether it passed or not.
bool quasiOptimalSolutionCheck(TRSBAlphaMat const& mat, EigenPair const& pair1, EigenPair const& pair2,
                               double eigStatus, TRSOptions const& options, arma::vec& x, double& lambda);

// Rewrites the five flags of state and returns whether any is set. Runs the quasi-optimal test every time
// (overwriting xQuasi and lambdaQuasi); with no chosen pair the bracket counts as small.
bool convergenceCheck(TRSConvergenceState& state, TRSBAlphaMat const& mat, EigenPair& pair1, EigenPair& pair2,
                      double alphaL, double alphaU, int eigStatus, int iteration, int maxIter, int chosenPair,
                      arma::vec& xQuasi, double& lambdaQuasi, TRSOptions const& options);

// The pair's step lies on the sphere within the band: ||u| / nu - radius| <= epsDelta radius, and lambda <= 0.
bool boundarySolutionCheck(EigenPair const& pair, double lambda, double radius, double epsDelta);
// The pair's step lies inside the sphere (radius nu > |u|) and its eigenvalue exceeds -epsInt.
bool interiorSolutionCheck(EigenPair const& pair, double radius, double epsInt);

}  // namespace TRS

// Offered for callers that measure the solver (the benchmark); no step of a run uses them.
using TRSTimePoint = std::chrono::steady_clock::time_point;
// The current time point.
TRSTimePoint spawnTimer();
// Stores the current time point in point.
void tic(TRSTimePoint& point);
// Whole milliseconds since point (truncated); point is reset to now. With print, writes
// "tic-toc time (ms): <ms>" and a line end to standard output.
long long toc(TRSTimePoint& point, bool print);
// "[matrix size: RxC; n_elems: E; n_nonzero: S; density: P%]", P = S / E * 100 (0 for an empty matrix).
std::string matDetailsToString(arma::sp_mat const& matrix);
// "[matrix size: RxC; n_nonzero: S; density: P%]" and a line end on standard output.
void printSpMatDetails(arma::sp_mat const& matrix);
