// Eigenpairs of the bordered matrix B(alpha) and the interpolation points read from them.
//
// For a unit eigenvector v = (nu0, u) of B(alpha) with eigenvalue lambda and nu0 != 0, x = u / nu0 solves
// (H - lambda I) x = -g with alpha + g'x = lambda: a candidate step of length |u| / |nu0|, at which the secular
// function is phi = alpha - lambda = -g'x.
#pragma once

#include <armadillo>

#include "TRSBAlphaMat.h"

struct EigenPair {
    double lambda = 0.0;  // eigenvalue
    arma::vec v;          // unit eigenvector of length n + 1 (sized by the solver)
    double nu = 0.0;      // |v(0)|
    double normU = 0.0;   // sqrt(1 - v(0)^2), the length of the last n components

    // v(1) ... v(n).
    arma::vec u() const { return v.tail(v.n_elem - 1); }
    // The candidate step u / v(0), with the signed first component.
    arma::vec x() const { return u() / v[0]; }
    // Its length |u| / nu.
    double normX() const { return normU / nu; }
};

struct TRSPoint {
    double lambda = 0.0;    // eigenvalue of the pair the point comes from
    double phi = 0.0;       // -g'x
    double phiPrime = 0.0;  // |x|^2
    double normX = 0.0;     // |x|
    bool valid = false;

    TRSPoint() = default;
    // A copy takes lambda, phi and phiPrime, recomputes the norm and is valid.
    TRSPoint(TRSPoint const& other)
        : lambda(other.lambda),
          phi(other.phi),
          phiPrime(other.phiPrime),
          normX(std::sqrt(other.phiPrime)),
          valid(true) {}
    TRSPoint& operator=(TRSPoint const& other) = default;
};

namespace TRS {

// Eigenpairs requested from every eigen-solve and its relative tolerance.
constexpr int eigenPairsRequested = 26;
constexpr double eigenTolerance = 1e-4;
// Bordered matrices up to this size are decomposed densely (exactly, and faster than an iterative solve).
constexpr arma::uword denseLimit = 400;
// Pairs computed by the shift-invert Lanczos solve of larger matrices. Only two are kept, and with the shift
// placed just below the smallest eigenvalue (and that eigenvalue confirmed by an inertia test) these two
// dominate and converge first; computing all 26 would cost about ten times more operator applications.
constexpr int sparsePairs = 2;

// The point of the chosen pair (1 or 2); any other choice gives the all-zero point. Always valid.
TRSPoint inter_point(EigenPair const& pair1, EigenPair const& pair2, int chosenPair, arma::vec const& g);

// Fills pair1 and pair2 with the two smallest eigenpairs of mat.B and returns 2; returns -1 and leaves both
// pairs untouched when the solve fails. Small matrices are decomposed densely; larger ones are solved
// iteratively for at most k (and at most sparsePairs) pairs to relative tolerance tol.
int calculateEigenPairs(TRSBAlphaMat& mat, EigenPair& pair1, EigenPair& pair2, int k, double tol);

}  // namespace TRS
