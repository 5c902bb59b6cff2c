// The reduced Hessian P^T K P of the rigid-block projection, assembled from the springs block pair by block pair.
#pragma once

#include <armadillo>
#include <vector>

#include "System.h"

// P^T K P over the given columns of P (in that order), K the system's mass-weighted Hessian. When every atom's
// rows of P lie within the six columns of one block (the rigid-block projection) and the columns are ascending,
// the matrix is assembled from the springs one block pair at a time, without K and without K P; the values
// and the stored entries are those of the sparse products (P S)^T (K (P S)) with S the column selection: every
// sum runs over the same terms in the same order, and entries that come out exactly zero are not stored.
// Any other projection takes the products themselves.
arma::sp_mat assembleReducedHessian(System const& system, arma::sp_mat const& projection,
                                    std::vector<arma::uword> const& columns);
// Whether assembleReducedHessian builds from the springs (true) or takes the products (false).
bool reducedHessianFromSprings(System const& system, arma::sp_mat const& projection,
                               std::vector<arma::uword> const& columns);
