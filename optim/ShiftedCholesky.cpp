// Sparse Cholesky factor of A - sigma I: CHOLMOD adds the shift to the diagonal while it factorises, so the
// matrix is handed over as it is, its compressed arrays read in place. CHOLMOD takes its memory from the program's
// buffer allocator, which lays the factor on huge pages.
#include "ShiftedCholesky.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "largeBuffer.h"
#include "runInterruption.h"

namespace {

// The index arrays of an Armadillo matrix serve CHOLMOD's 64-bit integer indices as they are.
static_assert(sizeof(arma::uword) == sizeof(SuiteSparse_long) && std::is_integral<arma::uword>::value,
              "Armadillo's indices must be 64-bit integers");

// CHOLMOD's allocations (the factor above all, which it zeroes before filling) go to the buffer allocator, once
// for the whole program.
void useBufferAllocator() {
    static bool const done = [] {
        SuiteSparse_config.malloc_func = acquireBuffer;
        SuiteSparse_config.calloc_func = acquireZeroedBuffer;
        SuiteSparse_config.realloc_func = resizeBuffer;
        SuiteSparse_config.free_func = releaseBuffer;
        return true;
    }();
    (void)done;
}

// The compressed arrays of a matrix, brought up to date with element writes the library still caches.
arma::sp_mat const& synced(arma::sp_mat const& a) {
    a.sync();
    return a;
}

}  // namespace

ShiftedCholesky::ShiftedCholesky(arma::sp_mat const& a, Ordering ordering, Factor kind) : n(synced(a).n_rows) {
    if (a.n_rows != a.n_cols) throw std::invalid_argument("ShiftedCholesky: the matrix is not square");
    useBufferAllocator();
    cholmod_l_start(&common);
    common.print = 0;  // failures are reported through the results
    // A definite factor is always the supernodal LL': for small or very sparse matrices CHOLMOD would otherwise
    // pick a simplicial LDL' factorisation, which succeeds on indefinite matrices and so could not tell them apart.
    if (kind == Factor::definite) common.supernodal = CHOLMOD_SUPERNODAL;
    matrix.nrow = a.n_rows;
    matrix.ncol = a.n_cols;
    matrix.nzmax = a.n_nonzero;
    matrix.p = const_cast<arma::uword*>(a.col_ptrs);
    matrix.i = const_cast<arma::uword*>(a.row_indices);
    matrix.x = const_cast<double*>(a.values);
    matrix.stype = 1;  // symmetric, upper triangle used
    matrix.itype = CHOLMOD_LONG;
    matrix.xtype = CHOLMOD_REAL;
    matrix.dtype = CHOLMOD_DOUBLE;
    matrix.sorted = 1;
    matrix.packed = 1;
    if (ordering == Ordering::bySize) {
        // Minimum degree is the faster to compute and its factor about as sparse up to some 25,000 reduced
        // coordinates; on a ribosome (85,308) nested dissection gives 22.3 million factor entries against 25.1
        // and factorises in 0.74 s against 0.95. Each is the choice the library's default makes at these sizes.
        common.nmethods = 1;
        common.method[0].ordering = n < kNestedDissectionRows ? CHOLMOD_AMD : CHOLMOD_METIS;
    }
    {
        // The nested-dissection ordering sets signal handlers of its own while it runs.
        cSignalHandlersKept const handlers;
        factor = cholmod_l_analyze(&matrix, &common);
        if (!factor && ordering == Ordering::bySize) {
            // Nested dissection unavailable: the library's default.
            common.nmethods = 0;
            common.status = CHOLMOD_OK;
            factor = cholmod_l_analyze(&matrix, &common);
        }
    }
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
    if (probe) cholmod_l_free_factor(&probe, &common);
    cholmod_l_finish(&common);
}

bool ShiftedCholesky::factorizeInto(cholmod_factor* into, double shift) {
    double beta[2] = {-shift, 0.0};
    bool const done = cholmod_l_factorize_p(&matrix, beta, nullptr, 0, into, &common) && common.status == CHOLMOD_OK &&
                      into->minor == into->n;
    // A factorisation that ran out of memory says nothing about the shift: the run reports the lack of memory.
    if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
    return done;
}

bool ShiftedCholesky::factorize(double shift) {
    sigma = shift;
    factorized = factorizeInto(factor, shift);
    return factorized;
}

bool ShiftedCholesky::isPositiveDefiniteAt(double shift) {
    if (!factor->is_super) throw std::logic_error("ShiftedCholesky: definiteness needs the definite factor");
    if (!probe) {
        probe = cholmod_l_copy_factor(factor, &common);
        if (!probe) {
            if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
            throw std::runtime_error("ShiftedCholesky: copy of the factor failed");
        }
    }
    return factorizeInto(probe, shift);
}

void ShiftedCholesky::solveColumns(double const* b, arma::uword columns, double* x) const {
    if (!factorized) throw std::logic_error("ShiftedCholesky: solve without a factor");
    cholmod_dense rhs{};
    rhs.nrow = n;
    rhs.ncol = columns;
    rhs.nzmax = n * columns;
    rhs.d = n;
    rhs.x = const_cast<double*>(b);
    rhs.xtype = CHOLMOD_REAL;
    rhs.dtype = CHOLMOD_DOUBLE;
    if (!cholmod_l_solve2(CHOLMOD_A, factor, &rhs, nullptr, &solution, nullptr, &workY, &workE, &common)) {
        if (common.status == CHOLMOD_OUT_OF_MEMORY) throw std::bad_alloc();
        throw std::runtime_error("ShiftedCholesky: solve failed");
    }
    double const* s = static_cast<double const*>(solution->x);
    std::copy(s, s + n * columns, x);
}

void ShiftedCholesky::solve(double const* b, double* x) const {
    solveColumns(b, 1, x);
}

void ShiftedCholesky::solve(arma::mat const& b, arma::mat& x) const {
    if (b.n_rows != n) throw std::invalid_argument("ShiftedCholesky: right-hand sides of the wrong size");
    x.set_size(n, b.n_cols);
    if (b.n_cols > 0) solveColumns(b.memptr(), b.n_cols, x.memptr());
}
