// Sparse Cholesky factor of a shifted symmetric matrix A - sigma I (CHOLMOD): the fill-reducing
// ordering is found once, and every new shift costs one numerical factorisation. The one CHOLMOD wrapper of the
// program: the shift-invert eigen-solution of the network and the trust-region solver both factorise through it.
#pragma once

#include <cholmod.h>

#include <armadillo>

class ShiftedCholesky {
public:
    // Fill-reducing ordering: the library's own choice (minimum degree, and nested dissection as well when the
    // fill is high, keeping the sparser), or one ordering chosen by the matrix size (minimum degree below
    // kNestedDissectionRows rows, nested dissection from there on), which saves computing two on large matrices.
    enum class Ordering { library, bySize };
    static constexpr arma::uword kNestedDissectionRows = 40000;
    // The factor: always the supernodal LL', which fails on a matrix that is not positive definite and so tells
    // it; or the library's choice, which for small or very sparse matrices is a simplicial LDL' that also
    // factorises indefinite matrices.
    enum class Factor { definite, library };

    // Orders the pattern of A (its upper triangle is read; a missing diagonal element counts as 0). A must
    // outlive this object and keep its arrays: CHOLMOD reads them on every factorisation.
    explicit ShiftedCholesky(arma::sp_mat const& a, Ordering ordering = Ordering::library,
                             Factor kind = Factor::definite);
    ShiftedCholesky(const ShiftedCholesky&) = delete;
    ShiftedCholesky& operator=(const ShiftedCholesky&) = delete;
    ~ShiftedCholesky();

    // Factorises A - sigma I; false (and no usable factor) when that fails, with a definite factor whenever that
    // matrix is not positive definite.
    bool factorize(double sigma);
    bool isFactorized() const { return factorized; }
    // Whether A - shift I is positive definite, told by a factorisation into a second factor of the same structure:
    // the factor of `factorize` and its shift stay as they are. Needs the definite factor kind.
    bool isPositiveDefiniteAt(double shift);
    double shift() const { return sigma; }
    // x = (A - sigma I)^-1 b, both of the matrix's size; needs a successful factorize.
    void solve(double const* b, double* x) const;
    // X = (A - sigma I)^-1 B for several right-hand sides at once (one pass over the factor for all columns).
    void solve(arma::mat const& b, arma::mat& x) const;

    arma::uword size() const { return n; }

private:
    // Factorises A - shift I into the given factor; false when that matrix is not positive definite (or, with the
    // library's factor kind, when the factorisation fails).
    bool factorizeInto(cholmod_factor* into, double shift);
    // (A - sigma I)^-1 of the n x columns column-major array b into x.
    void solveColumns(double const* b, arma::uword columns, double* x) const;

    arma::uword n;
    cholmod_sparse matrix{};
    mutable cholmod_common common{};
    cholmod_factor* factor = nullptr;
    cholmod_factor* probe = nullptr;  // the second factor of isPositiveDefiniteAt, made on first use
    mutable cholmod_dense* solution = nullptr;
    mutable cholmod_dense* workY = nullptr;
    mutable cholmod_dense* workE = nullptr;
    bool factorized = false;
    double sigma = 0.0;
};
