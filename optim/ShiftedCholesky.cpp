// Sparse Cholesky factor of A - sigma I: CHOLMOD adds the shift to the diagonal while it factorises, so the
// matrix is handed over as it is, with only its index arrays converted to CHOLMOD's integer type.
#include "ShiftedCholesky.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// The compressed arrays of a matrix, brought up to date with element writes the library still caches.
arma::sp_mat const& synced(arma::sp_mat const& a) {
    a.sync();
    return a;
}

}  // namespace

ShiftedCholesky::ShiftedCholesky(arma::sp_mat const& a)
    : n(synced(a).n_rows),
      columnStart(a.col_ptrs, a.col_ptrs + a.n_cols + 1),
      rowIndex(a.row_indices, a.row_indices + a.n_nonzero) {
    if (a.n_rows != a.n_cols) throw std::invalid_argument("ShiftedCholesky: the matrix is not square");
    cholmod_l_start(&common);
    common.print = 0;  // failures are reported through the results
    // Always the supernodal LL' factorisation: for small or very sparse matrices CHOLMOD would otherwise pick a
    // simplicial LDL' factorisation, which succeeds on indefinite matrices and so could not tell them apart.
    common.supernodal = CHOLMOD_SUPERNODAL;
    matrix.nrow = a.n_rows;
    matrix.ncol = a.n_cols;
    matrix.nzmax = a.n_nonzero;
    matrix.p = columnStart.data();
    matrix.i = rowIndex.data();
    matrix.x = const_cast<double*>(a.values);
    matrix.stype = 1;  // symmetric, upper triangle used
    matrix.itype = CHOLMOD_LONG;
    matrix.xtype = CHOLMOD_REAL;
    matrix.dtype = CHOLMOD_DOUBLE;
    matrix.sorted = 1;
    matrix.packed = 1;
    factor = cholmod_l_analyze(&matrix, &common);
    if (!factor) {
        bool const outOfMemory = common.status == CHOLMOD_OUT_OF_MEMORY;
        cholmod_l_finish(&common);
        if (outOfMemory) throw std::bad_alloc();
        throw std::runtime_error("ShiftedCholesky: symbolic analysis failed");
    }
}

ShiftedCholesky::~ShiftedCholesky() {
    if (solution) cholmod_l_free_dense(&solution, &common);
    if (workY) cholmod_l_free_dense(&workY, &common);
    if (workE) cholmod_l_free_dense(&workE, &common);
    cholmod_l_free_factor(&factor, &common);
    cholmod_l_finish(&common);
}

bool ShiftedCholesky::factorize(double shift) {
    sigma = shift;
    double beta[2] = {-shift, 0.0};
    factorized = cholmod_l_factorize_p(&matrix, beta, nullptr, 0, factor, &common) && common.status == CHOLMOD_OK &&
                 factor->minor == factor->n;
    // A factorisation that ran out of memory says nothing about the shift: the run reports the lack of memory.
    if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
    return factorized;
}

void ShiftedCholesky::solve(double const* b, double* x) const {
    if (!factorized) throw std::logic_error("ShiftedCholesky: solve without a factor");
    cholmod_dense rhs{};
    rhs.nrow = n;
    rhs.ncol = 1;
    rhs.nzmax = n;
    rhs.d = n;
    rhs.x = const_cast<double*>(b);
    rhs.xtype = CHOLMOD_REAL;
    rhs.dtype = CHOLMOD_DOUBLE;
    if (!cholmod_l_solve2(CHOLMOD_A, factor, &rhs, nullptr, &solution, nullptr, &workY, &workE, &common)) {
        if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
        throw std::runtime_error("ShiftedCholesky: solve failed");
    }
    double const* s = static_cast<double const*>(solution->x);
    std::copy(s, s + n, x);
}
