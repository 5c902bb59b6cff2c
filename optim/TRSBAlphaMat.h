// The bordered matrix B(alpha) = [alpha g'; g H] of the trust-region subproblem, with its copies of H and g.
#pragma once

#include <armadillo>
#include <cstdint>
#include <memory>

class BorderedShiftInverse;

class TRSBAlphaMat {
public:
    // Copies H and g and builds B with the corner alpha = 0. Throws std::length_error when g has fewer than
    // two rows or when its length differs from either dimension of H.
    TRSBAlphaMat(arma::sp_mat const& H, arma::vec const& g, double radius);
    // The same with H taken over rather than copied (the caller's matrix is left empty); a g that does not fit
    // leaves H with the caller.
    TRSBAlphaMat(arma::sp_mat&& H, arma::vec const& g, double radius);
    TRSBAlphaMat(const TRSBAlphaMat&) = delete;
    TRSBAlphaMat& operator=(const TRSBAlphaMat&) = delete;
    ~TRSBAlphaMat();

    // Sets alpha and the corner element of B together.
    void update(double alpha);

    arma::sp_mat H;
    arma::vec g;
    double radius;
    double alpha = 0.0;
    double normG;
    std::uint64_t n;
    arma::sp_mat B;  // (n + 1) x (n + 1); the corner element is always stored, also while it is 0

    // Set by a caller that knows H to be positive semidefinite (up to rounding): the eigen-solve of a large
    // problem then needs no test of definiteness to tell the smallest eigenvalue of B from the others.
    bool hSemidefinite = false;

    // The factorised shift-invert of B kept between the eigen-solves of one solver; made on first use by a
    // large problem (see calculateEigenPairs).
    std::unique_ptr<BorderedShiftInverse> shiftInverse;
};
