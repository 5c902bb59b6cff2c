// The bordered matrix of the trust-region subproblem: built once, then only its corner element changes.
#include "TRSBAlphaMat.h"

#include <stdexcept>
#include <utility>

#include "BorderedShiftInverse.h"

namespace {

// Checked before anything is copied, so that a malformed g fails before the matrices are built.
arma::sp_mat const& checked(arma::sp_mat const& H, arma::vec const& g) {
    if (g.n_rows <= 1) throw std::length_error("G vector is malformed: Row length is <= 1.");
    if (g.n_rows != H.n_rows || g.n_rows != H.n_cols)
        throw std::length_error("G vector dimensions do not coincide with H matrix dimensions.");
    return H;
}

// The same checks for a matrix to be taken over.
arma::sp_mat&& checked(arma::sp_mat&& H, arma::vec const& g) {
    checked(static_cast<arma::sp_mat const&>(H), g);
    return std::move(H);
}

// [0 g'; g H] in compressed columns, written in one pass straight into the matrix's arrays. The corner is stored
// even while it is 0, so that every later value is written in place.
arma::sp_mat bordered(arma::sp_mat const& H, arma::vec const& g) {
    H.sync();
    arma::uword const n = g.n_elem;
    arma::uword const borderCount = arma::accu(g != 0.0);
    arma::sp_mat b(arma::arma_reserve_indicator(), n + 1, n + 1, H.n_nonzero + 2 * borderCount + 1);
    arma::uword* columnStart = arma::access::rwp(b.col_ptrs);
    arma::uword* rows = arma::access::rwp(b.row_indices);
    double* values = arma::access::rwp(b.values);
    arma::uword k = 0;
    columnStart[0] = 0;
    rows[k] = 0;
    values[k++] = 0.0;
    for (arma::uword j = 0; j < n; ++j)
        if (g[j] != 0.0) {
            rows[k] = j + 1;
            values[k++] = g[j];
        }
    for (arma::uword c = 0; c < n; ++c) {
        columnStart[c + 1] = k;
        if (g[c] != 0.0) {
            rows[k] = 0;
            values[k++] = g[c];
        }
        for (arma::uword p = H.col_ptrs[c]; p < H.col_ptrs[c + 1]; ++p) {
            rows[k] = H.row_indices[p] + 1;
            values[k++] = H.values[p];
        }
    }
    columnStart[n + 1] = k;
    return b;
}

}  // namespace

TRSBAlphaMat::TRSBAlphaMat(arma::sp_mat const& H, arma::vec const& g, double radius)
    : H(checked(H, g)), g(g), radius(radius), normG(arma::norm(g)), n(g.n_rows), B(bordered(H, g)) {}

TRSBAlphaMat::TRSBAlphaMat(arma::sp_mat&& H, arma::vec const& g, double radius)
    : H(checked(std::move(H), g)), g(g), radius(radius), normG(arma::norm(g)), n(g.n_rows), B(bordered(this->H, g)) {}

TRSBAlphaMat::~TRSBAlphaMat() = default;

void TRSBAlphaMat::update(double value) {
    alpha = value;
    // The corner is the first stored element of column 0, overwritten in place: element access through the
    // matrix library would convert the whole matrix to its element cache and back.
    arma::access::rw(B.values[0]) = value;
}
