// Test support for the engine: structures read from fixtures, one block per residue, and a dense Hessian
// assembled directly from the spring formulas as a second route to the sparse one.
#pragma once

#include <armadillo>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "NeighbourList.h"
#include "System.h"
#include "cAtomGrid.h"
#include "atomBuilder.h"
#include "cPDBAtom.h"
#include "cPDBSegment.h"

// Consecutive atoms of the same residue form one block.
inline std::vector<int> residueBlocks(std::vector<cPDBAtom> const& atoms) {
    std::vector<int> ids;
    int block = -1;
    for (size_t i = 0; i < atoms.size(); ++i) {
        if (i == 0 || !sameResidue(atoms[i], atoms[i - 1])) ++block;
        ids.push_back(block);
    }
    return ids;
}

inline std::vector<std::array<double, 3>> positionsOf(std::vector<cPDBAtom> const& atoms) {
    std::vector<std::array<double, 3>> p;
    for (auto const& a : atoms) p.push_back({a.position.x, a.position.y, a.position.z});
    return p;
}

inline std::vector<double> massesOf(std::vector<cPDBAtom> const& atoms) {
    std::vector<double> m;
    for (auto const& a : atoms) m.push_back(a.mass);
    return m;
}

// Interaction list over all atoms (indices = positions in the vector) within the cutoff.
struct TestNetwork {
    cPDBAtom::cNeighbourList<cPDBAtom> pairs;
    std::unique_ptr<NeighbourList<std::array<double, 3>>> list;
};

inline TestNetwork networkOf(std::vector<cPDBAtom>& atoms, double cutoff = 5.0) {
    TestNetwork net;
    for (size_t i = 0; i < atoms.size(); ++i) atoms[i].index = static_cast<int>(i);
    cAtomGrid<cPDBAtom, cPDBAtom::cNeighbourList<cPDBAtom>> grid;
    grid.initPointer(atoms.data(), static_cast<int>(atoms.size()), nullptr, cutoff);
    grid.constructNeighbourList(atoms.data(), static_cast<int>(atoms.size()), &net.pairs);
    net.list = std::make_unique<NeighbourList<std::array<double, 3>>>(net.pairs);
    return net;
}

// Dense mass-weighted Hessian from the formulas: every pair closer than the cutoff is a spring of constant k;
// with fuzzy springs an extra isotropic spring k * scaling * (1/n_i + 1/n_j)^3, n = neighbours + 1.
inline arma::mat denseHessian(std::vector<cPDBAtom> const& atoms, double cutoff, double k, bool fuzzy = false,
                              double scaling = 100.0) {
    size_t const n = atoms.size();
    arma::mat h(3 * n, 3 * n, arma::fill::zeros);
    std::vector<int> neighbours(n, 0);
    auto within = [&](size_t i, size_t j) {
        arma::vec3 d = {atoms[i].position.x - atoms[j].position.x, atoms[i].position.y - atoms[j].position.y,
                        atoms[i].position.z - atoms[j].position.z};
        double const d2 = arma::dot(d, d);
        return d2 < cutoff * cutoff && d2 > 0.0;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && within(i, j)) ++neighbours[i];
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (i == j || !within(i, j)) continue;
            arma::vec3 d = {atoms[i].position.x - atoms[j].position.x, atoms[i].position.y - atoms[j].position.y,
                            atoms[i].position.z - atoms[j].position.z};
            arma::mat33 block = -(k / arma::dot(d, d)) * d * d.t();
            if (fuzzy) {
                double const s = 1.0 / (neighbours[i] + 1) + 1.0 / (neighbours[j] + 1);
                block -= k * scaling * s * s * s * arma::eye<arma::mat>(3, 3);
            }
            h.submat(3 * i, 3 * j, 3 * i + 2, 3 * j + 2) = block;
            h.submat(3 * i, 3 * i, 3 * i + 2, 3 * i + 2) -= block;
        }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            h.submat(3 * i, 3 * j, 3 * i + 2, 3 * j + 2) /= std::sqrt(double(atoms[i].mass) * double(atoms[j].mass));
    return h;
}
