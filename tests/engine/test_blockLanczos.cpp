// Block Lanczos: largest-magnitude pairs of operators with known spectra (repeated eigenvalues, a null space
// under shift-invert, more copies of an eigenvalue than columns per block) against the spectra and against
// arma::eig_sym; and the lowest pairs of a sparse matrix through lowestEigenpairs against the analytic spectrum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ShiftedCholesky.h"
#include "blockLanczos.h"
#include "lowestEigenpairs.h"

namespace {

// A symmetric matrix with the given eigenvalues in a random orthonormal basis (fixed seed).
arma::mat withSpectrum(arma::vec const& values, arma::mat& basis) {
    arma::arma_rng::set_seed(11);
    arma::mat r;
    arma::qr_econ(basis, r, arma::randn<arma::mat>(values.n_elem, values.n_elem));
    return arma::symmatu(basis * arma::diagmat(values) * basis.t());
}

BlockLanczosSettings settingsOf(arma::uword blockSize, arma::uword maxColumns, double tolerance) {
    BlockLanczosSettings settings;
    settings.blockSize = blockSize;
    settings.maxColumns = maxColumns;
    settings.tolerance = tolerance;
    return settings;
}

BlockProduct denseProduct(arma::mat const& a) {
    return [&a](arma::mat const& x, arma::mat& y) { y = a * x; };
}

// Laplacian of a periodic nx x ny grid: eigenvalues (2 - 2 cos(2 pi i / nx)) + (2 - 2 cos(2 pi j / ny)), one zero
// (the constant vector), the others mostly four times each.
arma::sp_mat torusLaplacian(arma::uword nx, arma::uword ny) {
    arma::sp_mat a(nx * ny, nx * ny);
    for (arma::uword i = 0; i < nx; ++i)
        for (arma::uword j = 0; j < ny; ++j) {
            arma::uword const p = i * ny + j;
            a(p, p) = 4.0;
            a(p, ((i + 1) % nx) * ny + j) = -1.0;
            a(p, ((i + nx - 1) % nx) * ny + j) = -1.0;
            a(p, i * ny + (j + 1) % ny) = -1.0;
            a(p, i * ny + (j + ny - 1) % ny) = -1.0;
        }
    return a;
}

arma::vec torusSpectrum(arma::uword nx, arma::uword ny) {
    arma::vec values(nx * ny);
    double const pi = std::acos(-1.0);
    for (arma::uword i = 0; i < nx; ++i)
        for (arma::uword j = 0; j < ny; ++j)
            values[i * ny + j] = (2.0 - 2.0 * std::cos(2.0 * pi * i / nx)) + (2.0 - 2.0 * std::cos(2.0 * pi * j / ny));
    return arma::sort(values);
}

// Every column a unit eigenvector of a for its value, the columns orthonormal.
void expectEigenpairs(arma::mat const& a, arma::vec const& values, arma::mat const& vectors, double tolerance) {
    ASSERT_EQ(vectors.n_cols, values.n_elem);
    double const scale = arma::abs(values).max();
    for (arma::uword k = 0; k < values.n_elem; ++k)
        EXPECT_LT(arma::norm(a * vectors.col(k) - values[k] * vectors.col(k)), tolerance * scale) << k;
    EXPECT_LT(arma::norm(vectors.t() * vectors - arma::eye(values.n_elem, values.n_elem)), 1e-10);
}

}  // namespace

TEST(BlockLanczos, LargestPairsOfAKnownSpectrum) {
    // 400 values, 388 of them in (0, 1]; above them the largest in magnitude a negative one, one value three
    // times, a close pair.
    arma::vec spectrum = arma::linspace<arma::vec>(1e-3, 1.0, 400);
    spectrum.tail(12) = arma::vec{2.0, 2.2, 2.5, 3.0, 3.5, 4.0, 5.0 * (1.0 + 1e-6), 5.0, 10.0, 10.0, 10.0, -20.0};
    arma::mat basis;
    arma::mat const a = withSpectrum(spectrum, basis);
    arma::vec exact;
    arma::mat exactVectors;
    ASSERT_TRUE(arma::eig_sym(exact, exactVectors, a));
    arma::vec const byMagnitude = exact.elem(arma::sort_index(arma::abs(exact), "descend"));

    BlockLanczosSettings settings = settingsOf(4, 200, 1e-10);
    arma::vec values;
    arma::mat vectors;
    ASSERT_TRUE(blockLanczosLargest(denseProduct(a), 400, 12, settings, values, vectors));
    ASSERT_EQ(values.n_elem, 12u);
    for (arma::uword k = 0; k < 12; ++k) EXPECT_NEAR(values[k], byMagnitude[k], 1e-12 * 20.0) << k;
    EXPECT_NEAR(values[0], -20.0, 1e-11);
    for (arma::uword k = 1; k < 4; ++k) EXPECT_NEAR(values[k], 10.0, 1e-11) << k;
    expectEigenpairs(a, values, vectors, 1e-9);
    // The three vectors of 10 span its eigenspace.
    arma::mat const space = basis.cols(396, 398);
    arma::mat const found = vectors.cols(1, 3);
    EXPECT_LT(arma::norm(found - space * (space.t() * found)), 1e-9);

    // A basis too small to converge: no pairs, and the caller can try another way.
    settings.maxColumns = 24;
    EXPECT_FALSE(blockLanczosLargest(denseProduct(a), 400, 12, settings, values, vectors));
    EXPECT_EQ(values.n_elem, 0u);
    EXPECT_EQ(vectors.n_elem, 0u);
}

TEST(BlockLanczos, MoreCopiesOfAnEigenvalueThanColumnsPerBlock) {
    // Three distinct values: the Krylov space of a block of 6 closes after three products, and the solver must
    // continue from fresh directions to find all ten copies of the largest value.
    arma::vec spectrum(300);
    spectrum.head(10).fill(3.0);
    spectrum.subvec(10, 19).fill(2.0);
    spectrum.tail(280).fill(1.0);
    arma::mat basis;
    arma::mat const a = withSpectrum(spectrum, basis);
    BlockLanczosSettings settings = settingsOf(6, 120, 1e-10);
    arma::vec values;
    arma::mat vectors;
    ASSERT_TRUE(blockLanczosLargest(denseProduct(a), 300, 14, settings, values, vectors));
    ASSERT_EQ(values.n_elem, 14u);
    for (arma::uword k = 0; k < 14; ++k) EXPECT_NEAR(values[k], k < 10 ? 3.0 : 2.0, 1e-12) << k;
    expectEigenpairs(a, values, vectors, 1e-9);
}

TEST(BlockLanczos, ShiftInvertFindsTheNullSpaceAndRepeatedModes) {
    // (A - sigma I)^-1 of a periodic grid's Laplacian: its largest eigenvalues are 1 / (lambda - sigma) for the
    // lowest lambda, the zero of the constant vector first, then values four times over.
    arma::uword const nx = 20, ny = 30;
    arma::sp_mat const a = torusLaplacian(nx, ny);
    arma::vec const spectrum = torusSpectrum(nx, ny);
    double const sigma = -4e-8;
    ShiftedCholesky factor(a);
    ASSERT_TRUE(factor.factorize(sigma));
    BlockProduct const product = [&factor](arma::mat const& x, arma::mat& y) { factor.solve(x, y); };
    BlockLanczosSettings settings = settingsOf(8, 200, 1e-8);
    arma::vec theta;
    arma::mat vectors;
    ASSERT_TRUE(blockLanczosLargest(product, nx * ny, 17, settings, theta, vectors));
    arma::vec const lambda = sigma + 1.0 / theta;
    ASSERT_EQ(lambda.n_elem, 17u);
    EXPECT_LT(std::abs(lambda[0]), 1e-12);
    // Ritz values of the shifted inverse carry rounding of the order of its largest eigenvalue, 1 / |sigma|: the
    // modes come out to about 1e-9 relative, within the 1e-8 the program promises.
    for (arma::uword k = 1; k < 17; ++k) EXPECT_NEAR(lambda[k], spectrum[k], 1e-8 * spectrum[k]) << k;
    expectEigenpairs(arma::mat(a), lambda, vectors, 1e-7);
}

TEST(LowestEigenpairs, LargeMatrixMatchesTheAnalyticSpectrum) {
    // Lowest pairs of a periodic grid's Laplacian in one piece, with fewer and with more than kBlockLanczosRows
    // rows (single-vector and block routes), with and without the count of zero pairs: the zero once, every
    // repeated value as often as it occurs, each vector an eigenvector. The matrix is built by element writes,
    // which the library caches until its compressed arrays are asked for.
    for (arma::uword nx : {20u, 200u}) {
        arma::uword const ny = nx + 10;
        SCOPED_TRACE(nx * ny);
        if (nx == 200) {
            ASSERT_GE(nx * ny, kBlockLanczosRows);
        }
        arma::sp_mat const a = torusLaplacian(nx, ny);
        arma::vec const spectrum = torusSpectrum(nx, ny);
        PieceRequest request;
        request.modes = 20;
        request.zeroPairs.assign(nx * ny, 1);
        for (PieceRequest const* r : std::vector<PieceRequest const*>{nullptr, &request}) {
            SCOPED_TRACE(r ? "with zero pairs" : "without");
            arma::vec values;
            arma::mat vectors;
            LowestEigenpairsResult const result = lowestEigenpairs(a, 21, 0, 1e-8, values, vectors, r);
            ASSERT_TRUE(result.solved) << result.failure;
            ASSERT_EQ(values.n_elem, 21u);
            EXPECT_LT(std::abs(values[0]), 1e-12);
            for (arma::uword k = 1; k < 21; ++k) EXPECT_NEAR(values[k], spectrum[k], 1e-8 * spectrum[k]) << k;
            // The shifted inverse converges residuals relative to the largest eigenvalue of A (8 at most, by the
            // row sums).
            for (arma::uword k = 0; k < 21; ++k)
                EXPECT_LT(arma::norm(a * vectors.col(k) - values[k] * vectors.col(k)), 1e-8 * 8.0) << k;
            EXPECT_LT(arma::norm(vectors.t() * vectors - arma::eye(21, 21)), 1e-10);
        }
    }
}
