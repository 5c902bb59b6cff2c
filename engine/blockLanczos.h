// Block Lanczos for the largest-magnitude eigenpairs of a symmetric operator known by its products with
// blocks of vectors: one product with several columns costs much less per column than single products when the
// operator is a sparse triangular solve, which reads the whole factor once per product.
#pragma once

#include <armadillo>
#include <functional>

struct BlockLanczosSettings {
    arma::uword blockSize = 8;   // columns per product: at least the multiplicity of the wanted eigenvalues
    arma::uword maxColumns = 0;  // the basis grows no larger; the solver gives up when it would
    double tolerance = 1e-8;     // residual norm of each wanted pair, relative to its eigenvalue
};

// Applies the operator: y = Op x for each column of x (y is sized by the callee).
using BlockProduct = std::function<void(arma::mat const& x, arma::mat& y)>;

// The `pairs` eigenvalues of largest magnitude of the n x n operator, by descending magnitude, and their
// eigenvectors as columns. The Krylov basis grows one block at a time, fully reorthogonalised and never restarted,
// with Rayleigh-Ritz on the projected matrix after each block, until every wanted pair meets the tolerance. Needs
// pairs + 2 * blockSize <= maxColumns <= n. Returns false, with empty results, when the basis reaches maxColumns
// first. The start block comes from a fixed seed: the same operator always gives the same pairs.
bool blockLanczosLargest(BlockProduct const& product, arma::uword n, arma::uword pairs,
                         BlockLanczosSettings const& settings, arma::vec& eigval, arma::mat& eigvec);
