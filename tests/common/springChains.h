// A test matrix shaped like an elastic network's Hessian: separate chains of springs with free ends (singular,
// one zero eigenvalue per chain), stiffnesses varying along each chain.
#pragma once

#include <armadillo>

// `chains` chains of `length` unknowns each, the diagonal moved by `offset`.
inline arma::sp_mat springChains(arma::uword chains, arma::uword length, double offset = 0.0) {
    arma::uword const n = chains * length;
    arma::umat locations(2, 3 * n);
    arma::vec values(3 * n);
    arma::uword k = 0;
    auto add = [&](arma::uword i, arma::uword j, double v) {
        locations(0, k) = i;
        locations(1, k) = j;
        values[k++] = v;
    };
    for (arma::uword c = 0; c < chains; ++c)
        for (arma::uword i = c * length; i < (c + 1) * length; ++i) {
            double const stiffness = 0.01 * (1.0 + (i % 7));
            bool const first = i == c * length, last = i + 1 == (c + 1) * length;
            add(i, i, stiffness * ((first || last) ? 1.0 : 2.0) + offset);
            if (!last) {
                add(i, i + 1, -stiffness);
                add(i + 1, i, -stiffness);
            }
        }
    locations.resize(2, k);
    values.resize(k);
    return arma::sp_mat(true, locations, values, n, n);
}
