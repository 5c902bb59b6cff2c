// Lowest eigenpairs of a sparse symmetric positive semi-definite matrix: dense decomposition for small matrices,
// shift-invert Lanczos on a sparse Cholesky factorisation (CHOLMOD) for large ones, with blocks of vectors for the
// largest.
#pragma once

#include <armadillo>
#include <string>
#include <vector>

// From this many rows on (a piece of) a matrix is solved by block Lanczos; below, its factor is small enough for
// single-vector solves to be the faster. Measured for 16 pairs, factorisation included: 15,498 rows 0.17 s by
// single vectors against 0.24 s in blocks, 47,106 rows 0.72 against 0.68 s, a ribosome's 85,308 rows 1.96 against
// 1.86 s (the solves alone 1.13 against 0.95 s).
constexpr arma::uword kBlockLanczosRows = 40000;

struct LowestEigenpairsResult {
    bool solved = false;  // false: no pair converged, the factorisation failed or the solver refused
    std::string failure;  // why, when not solved
};

// Up to `pairs` eigenpairs of smallest magnitude, ascending by magnitude, eigenvectors as columns. Never asks the
// iterative solver for as many pairs as the matrix has rows: a matrix (or piece) whose every pair is asked for is
// decomposed densely, as are matrices with at most denseLimit rows; fewer pairs than asked come back when some did
// not converge. No exception escapes.
// What each piece of a block-diagonal matrix holds: the pairs wanted beyond the zero ones, and per row the zero
// pairs of its piece (the same for every row of a piece).
struct PieceRequest {
    unsigned int modes = 0;
    std::vector<unsigned int> zeroPairs;
};

// With a request, a matrix of several pieces (rows joined by stored entries) has each piece asked once for its zero
// pairs plus the modes, then for more only while all it returned lie among the lowest `pairs` of the whole.
LowestEigenpairsResult lowestEigenpairs(arma::sp_mat const& matrix, unsigned int pairs, unsigned int denseLimit,
                                        double tolerance, arma::vec& eigval, arma::mat& eigvec,
                                        PieceRequest const* request = nullptr);
