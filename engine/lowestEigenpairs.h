// Lowest eigenpairs of a sparse symmetric positive semi-definite matrix: dense decomposition for small matrices,
// shift-invert Lanczos on a sparse Cholesky factorisation (CHOLMOD) for large ones.
#pragma once

#include <armadillo>
#include <string>

struct LowestEigenpairsResult {
    bool solved = false;  // false: no pair converged, the factorisation failed or the solver refused
    std::string failure;  // why, when not solved
};

// Up to `pairs` eigenpairs of smallest magnitude, ascending by magnitude, eigenvectors as columns. Never asks the
// iterative solver for as many pairs as the matrix has rows: a matrix (or piece) whose every pair is asked for is
// decomposed densely, as are matrices with at most denseLimit rows; fewer pairs than asked come back when some did
// not converge. No exception escapes.
LowestEigenpairsResult lowestEigenpairs(arma::sp_mat const& matrix, unsigned int pairs, unsigned int denseLimit,
                                        double tolerance, arma::vec& eigval, arma::mat& eigvec);
