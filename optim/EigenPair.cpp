// Eigen-solve of the bordered matrix: dense decomposition for small problems, shift-invert Lanczos on the
// sparse matrix (BorderedShiftInverse) for large ones.
#include "EigenPair.h"

#include <algorithm>
#include <cmath>

#include "BorderedShiftInverse.h"

namespace TRS {

TRSPoint inter_point(EigenPair const& pair1, EigenPair const& pair2, int chosenPair, arma::vec const& g) {
    TRSPoint point;
    point.valid = true;
    if (chosenPair != 1 && chosenPair != 2) return point;
    EigenPair const& pair = chosenPair == 1 ? pair1 : pair2;
    point.lambda = pair.lambda;
    point.phi = -arma::dot(g, pair.x());
    // x() divides by the signed v[0], so v and -v give the same phi.
    point.phiPrime = std::pow(pair.normU / pair.nu, 2);
    // With nu = 0.6 and normU = 0.8 this is about 1.78, and normX about 1.33.
    point.normX = std::sqrt(point.phiPrime);
    return point;
}

namespace {

void setPair(EigenPair& pair, double lambda, arma::vec const& v) {
    pair.lambda = lambda;
    pair.v = v;
    pair.nu = std::abs(v[0]);
    // Rounding can push v[0]^2 just above 1; the clamp keeps the root from becoming NaN.
    pair.normU = std::sqrt(std::max(0.0, 1.0 - v[0] * v[0]));
}

}  // namespace

int calculateEigenPairs(TRSBAlphaMat& mat, EigenPair& pair1, EigenPair& pair2, int k, double tol) {
    arma::vec values;
    arma::mat vectors;
    if (mat.n + 1 <= denseLimit) {
        if (!arma::eig_sym(values, vectors, arma::mat(mat.B))) return -1;
    } else {
        // Built once and kept in mat, so that its factor and last solution serve later values of
        // alpha; it refers to mat.H and mat.g without copying them.
        if (!mat.shiftInverse)
            mat.shiftInverse = std::make_unique<BorderedShiftInverse>(mat.H, mat.g, mat.hSemidefinite);
        unsigned const pairs = static_cast<unsigned>(std::min(k, sparsePairs));
        if (!mat.shiftInverse->lowest(mat.alpha, pairs, tol, values, vectors)) return -1;
    }
    // A 1 x 1 matrix, or k = 1 in the sparse branch, yields one pair and so fails here, before
    // either output is written.
    if (values.n_elem < 2 || !values.is_finite() || !vectors.is_finite()) return -1;
    setPair(pair1, values[0], vectors.col(0));
    setPair(pair2, values[1], vectors.col(1));
    return 2;
}

}  // namespace TRS
