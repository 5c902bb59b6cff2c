// Sparse Cholesky factor of a shifted symmetric matrix A - sigma I (CHOLMOD, supernodal): the fill-reducing
// ordering is found once, and every new shift costs one numerical factorisation.
#pragma once

#include <cholmod.h>

#include <armadillo>
#include <vector>

class ShiftedCholesky {
public:
    // Orders the pattern of A (its upper triangle is read; a missing diagonal element counts as 0). A must
    // outlive this object: CHOLMOD reads its arrays on every factorisation.
    explicit ShiftedCholesky(arma::sp_mat const& a);
    ShiftedCholesky(const ShiftedCholesky&) = delete;
    ShiftedCholesky& operator=(const ShiftedCholesky&) = delete;
    ~ShiftedCholesky();

    // Factorises A - sigma I; false (and no usable factor) when that matrix is not positive definite.
    bool factorize(double sigma);
    bool isFactorized() const { return factorized; }
    double shift() const { return sigma; }
    // x = (A - sigma I)^-1 b, both of the matrix's size; needs a successful factorize.
    void solve(double const* b, double* x) const;

    arma::uword size() const { return n; }

private:
    arma::uword n;
    std::vector<SuiteSparse_long> columnStart;
    std::vector<SuiteSparse_long> rowIndex;
    cholmod_sparse matrix{};
    mutable cholmod_common common{};
    cholmod_factor* factor = nullptr;
    mutable cholmod_dense* solution = nullptr;
    mutable cholmod_dense* workY = nullptr;
    mutable cholmod_dense* workE = nullptr;
    bool factorized = false;
    double sigma = 0.0;
};
