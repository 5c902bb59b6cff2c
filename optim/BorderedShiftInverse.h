// Lowest eigenpairs of a large bordered matrix B(alpha) = [alpha g'; g H] by shift-invert Lanczos. Only H is
// factorised (H - sigma I, sparse Cholesky); the border enters through its Schur complement, so one factor
// serves every alpha for which B(alpha) - sigma I stays positive definite.
#pragma once

#include <armadillo>
#include <memory>

#include "ShiftedCholesky.h"

class BorderedShiftInverse {
public:
    // H and g are borrowed and must outlive this object. Orders the pattern of H once. semidefinite: the caller
    // knows H to be positive semidefinite up to rounding (a sum of semidefinite terms, say).
    BorderedShiftInverse(arma::sp_mat const& H, arma::vec const& g, bool semidefinite = false);

    // The `pairs` smallest eigenvalues of B(alpha) in ascending order with unit eigenvectors (of length n + 1)
    // as columns, converged to the relative tolerance tol. False when the Lanczos iteration did not converge.
    bool lowest(double alpha, unsigned pairs, double tol, arma::vec& eigval, arma::mat& eigvec);

    // Shift-invert of B(alpha) - sigma I with the current factor: y = (B - sigma I)^-1 x, x and y of length n + 1.
    // The Lanczos solver calls it through this interface.
    void perform_op(double const* x, double* y) const;
    arma::uword n_rows;
    arma::uword n_cols;

    // Factorisations and operator applications so far (for measurements).
    unsigned factorizations = 0;
    mutable unsigned long applications = 0;

private:
    // Factorises H - sigma I and precomputes w = (H - sigma I)^-1 g; false when that is not positive definite.
    bool setShift(double sigma);
    // Schur complement of H - sigma I in B(alpha) - sigma I: positive exactly when sigma lies below the
    // smallest eigenvalue of B(alpha) (H - sigma I being positive definite).
    double schur(double alpha) const { return alpha - cholesky.shift() - gw; }
    // Moves the factor to a shift below the smallest eigenvalue of B(alpha), near enough for fast convergence.
    void chooseShift(double alpha);
    // One Lanczos run at the present shift.
    bool lanczos(double alpha, unsigned pairs, double tol, arma::vec& eigval, arma::mat& eigvec);
    // Whether the smallest Ritz pair is the smallest eigenpair of B(alpha), no lower than floor, by interlacing
    // with the spectrum of H (see the source); may spend one test of definiteness per object to raise hBelow.
    bool confirmedByInterlacing(double alpha, arma::vec const& eigval, arma::mat const& eigvec, double floor);

    arma::sp_mat const& H;
    arma::vec const& g;
    ShiftedCholesky cholesky;
    // A number proven to lie below every eigenvalue of H (H - hBelow I was factorised as positive definite).
    double hBelow = -arma::datum::inf;
    bool hBelowRaised = false;  // the one test of definiteness made for it
    double normG;
    double gershgorinLower;  // a lower bound of the spectrum of H
    double diagonalMin;      // the smallest diagonal element of H (absent ones count as 0)
    double spectralScale;    // a bound of the spectral radius of H
    arma::vec w;             // (H - sigma I)^-1 g for the current shift
    double gw = 0.0;         // g'w
    double schurNow = 1.0;   // the Schur complement at the alpha being solved

    // The last solve, for predicting the next smallest eigenvalue.
    bool hasHistory = false;
    double lastAlpha = 0.0;
    double lastLambda = 0.0;
    double lastSlope = 0.0;  // d lambda_1 / d alpha = v(0)^2
    double lastGap = 0.0;    // lambda_2 - lambda_1
    arma::vec startVector;   // sum of the last eigenvectors, the start of the next Lanczos run
};
