// Block Lanczos with full reorthogonalisation: block classical Gram-Schmidt against the two latest blocks, then
// against the whole basis (again while a pass cancels most of a column), modified Gram-Schmidt within the new
// block, and a fresh random direction for a column the basis already spans.
#include "blockLanczos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace {

// A new column keeping less than this fraction of its norm is taken as lying in the basis already.
constexpr double kDeflation = 1e-12;
// A column that loses more than half its norm to one orthogonalisation pass is orthogonalised once more.
constexpr double kReorthogonalise = 0.5;
constexpr std::uint64_t kSeed = 20201;

// Uniform numbers in (-1, 1) from the generator's bits, the same on every platform.
void fillRandom(arma::vec& x, std::mt19937_64& random) {
    for (double& v : x) v = 2.0 * (static_cast<double>(random() >> 11) * 0x1.0p-53) - 1.0;
}

// Removes from w its components along the columns of basis and returns the coefficients removed: once, and once
// more while some column loses more than half its norm to a pass, when the rounding of the pass may be of the
// size of what is left.
arma::mat projectOut(arma::mat const& basis, arma::mat& w) {
    arma::mat h(basis.n_cols, w.n_cols, arma::fill::zeros);
    if (basis.n_cols == 0) return h;
    for (int pass = 0; pass < 3; ++pass) {
        arma::rowvec const before = arma::sqrt(arma::sum(arma::square(w), 0));
        arma::mat const c = basis.t() * w;
        w -= basis * c;
        h += c;
        arma::rowvec const after = arma::sqrt(arma::sum(arma::square(w), 0));
        if (arma::all(after >= kReorthogonalise * before)) break;
    }
    return h;
}

// Orthonormalises the columns of w (already orthogonal to basis) in place: w = q r with r upper triangular. A
// column that has lost all but kDeflation of its norm `scale` gets r = 0 and a random direction orthogonal to
// basis and to the columns before it; `deflated` tells whether any did. Returns corrections to the coefficients of
// w on basis found on the way.
arma::mat orthonormalise(arma::mat const& basis, arma::mat& w, arma::vec const& scale, arma::mat& r, bool& deflated,
                         std::mt19937_64& random) {
    arma::uword const b = w.n_cols;
    r.zeros(b, b);
    deflated = false;
    arma::mat corrections(basis.n_cols, b, arma::fill::zeros);
    for (arma::uword c = 0; c < b; ++c) {
        arma::vec column(w.colptr(c), w.n_rows, false, true);
        double const before = arma::norm(column);
        for (int pass = 0; pass < 2; ++pass)
            for (arma::uword i = 0; i < c; ++i) {
                double const d = arma::dot(w.col(i), column);
                r(i, c) += d;
                column -= d * w.col(i);
            }
        double norm = arma::norm(column);
        if (norm > kDeflation * scale[c]) {
            if (norm < kReorthogonalise * before) {
                // Cancellation within the block leaves the basis components relatively larger: remove them again.
                arma::mat single(column.memptr(), column.n_elem, 1, false, true);
                corrections.col(c) += projectOut(basis, single);  // rare
                norm = arma::norm(column);
            }
            r(c, c) = norm;
            column /= norm;
            continue;
        }
        // The column adds nothing new: the basis is extended by a random direction instead.
        deflated = true;
        fillRandom(column, random);
        for (int pass = 0; pass < 2; ++pass) {
            arma::mat single(column.memptr(), column.n_elem, 1, false, true);
            projectOut(basis, single);
            for (arma::uword i = 0; i < c; ++i) column -= arma::dot(w.col(i), column) * w.col(i);
        }
        column /= arma::norm(column);
    }
    return corrections;
}

}  // namespace

bool blockLanczosLargest(BlockProduct const& product, arma::uword n, arma::uword pairs,
                         BlockLanczosSettings const& settings, arma::vec& eigval, arma::mat& eigvec) {
    eigval.reset();
    eigvec.reset();
    arma::uword const b = settings.blockSize;
    arma::uword const cap = settings.maxColumns;
    if (pairs == 0) return true;
    if (b == 0 || pairs + 2 * b > cap || cap > n) throw std::invalid_argument("blockLanczosLargest: bad sizes");

    std::mt19937_64 random(kSeed);
    arma::mat basis(n, cap, arma::fill::none);
    arma::mat projected(cap, cap, arma::fill::zeros);  // the operator on the basis, as computed
    arma::mat r;
    bool deflated = false;
    bool closedBefore = false;
    {
        arma::mat start(basis.memptr(), n, b, false, true);
        for (arma::uword c = 0; c < b; ++c) {
            arma::vec column(start.colptr(c), n, false, true);
            fillRandom(column, random);
        }
        orthonormalise(arma::mat(), start, arma::vec(b, arma::fill::ones), r, deflated, random);
    }
    arma::uword m = b;  // columns in the basis; the last block starts at m - b
    arma::mat w;
    while (true) {
        arma::mat const block(basis.colptr(m - b), n, b, false, true);
        product(block, w);
        if (w.n_rows != n || w.n_cols != b) throw std::logic_error("blockLanczosLargest: product of the wrong size");
        arma::vec scale(b);
        for (arma::uword c = 0; c < b; ++c) scale[c] = arma::norm(w.col(c));
        arma::mat const whole(basis.memptr(), n, m, false, true);
        // Op V_j lies in the span of V_j-1, V_j and V_j+1 but for rounding: those two blocks come off first, and
        // the pass over the whole basis that follows removes the rounding.
        arma::uword const near = std::min(m, 2 * b);
        arma::mat const recent(basis.colptr(m - near), n, near, false, true);
        arma::mat const local = recent.t() * w;
        w -= recent * local;
        arma::mat h = projectOut(whole, w);
        h.tail_rows(near) += local;
        // Op V = V T + Q R E': the residual of a Ritz vector V s is R times the last block of s.
        h += orthonormalise(whole, w, scale, r, deflated, random);
        projected.submat(0, m - b, m - 1, m - 1) = h;

        // A block that adds nothing new closes an invariant subspace, whose Ritz pairs are exact but may lack
        // copies of an eigenvalue that occurs more often than there are columns in a block: no convergence is
        // declared on the first closure, only once the fresh directions put in its place have been through the
        // operator and closed at once as well (the rest of the space is an eigenspace of their own values).
        bool const firstClosure = deflated && !closedBefore;
        closedBefore = deflated;
        if (m >= pairs && !firstClosure) {
            arma::mat const t = projected.submat(0, 0, m - 1, m - 1);
            arma::vec theta;
            arma::mat s;
            if (!arma::eig_sym(theta, s, 0.5 * (t + t.t()))) return false;
            arma::uvec const wanted = arma::uvec(arma::sort_index(arma::abs(theta), "descend")).head(pairs);
            bool converged = true;
            for (arma::uword k = 0; k < pairs && converged; ++k) {
                arma::vec const last = s.submat(m - b, wanted[k], m - 1, wanted[k]);
                converged = arma::norm(r * last) <= settings.tolerance * std::abs(theta[wanted[k]]);
            }
            if (converged) {
                eigval = theta.elem(wanted);
                eigvec = whole * s.cols(wanted);
                return true;
            }
        }
        if (m + b > cap) return false;
        basis.cols(m, m + b - 1) = w;
        projected.submat(m, m - b, m + b - 1, m - 1) = r;
        m += b;
    }
}
