// Mass-weighted elastic-network Hessian, assembled in one pass from the interaction list and stored sparse.
#include "System.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "cAtomGrid.h"
#include "cInfo.h"
#include "cRunError.h"
#include "cParameters.h"
#include "cTrajectory.h"
#include "networkBudget.h"

System::System(NeighbourList<std::array<double, 3>> const& list, std::vector<double> const& masses, double k,
               cInfo* info, cParameters* parameters)
    : info(info), parameters(parameters), nDof(static_cast<unsigned int>(3 * masses.size())), springConstant(k) {
    buildIsqrtMassMatrix(masses);
    buildMassWeightedStiffnessMatrix(list, static_cast<unsigned int>(masses.size()));
    covariance = nullptr;
}

System::System(sSpringNetwork&& springs, std::vector<double> const& masses, double k, cInfo* info,
               cParameters* parameters)
    : info(info), parameters(parameters), nDof(static_cast<unsigned int>(3 * masses.size())), springConstant(k) {
    buildIsqrtMassMatrix(masses);
    buildMassWeightedStiffnessMatrix(std::move(springs), static_cast<unsigned int>(masses.size()));
}

System::System(cTrajectory* trajectory, std::vector<double> const& masses, cInfo* info, cParameters* parameters)
    : info(info), parameters(parameters), nDof(static_cast<unsigned int>(3 * masses.size())) {
    buildIsqrtMassMatrix(masses);
    covariance = trajectory ? trajectory->covariance.get() : nullptr;
}

System::System(std::vector<cPDBAtom>& atoms, double cutoff, double k, cInfo* info, cParameters* parameters)
    : info(info), parameters(parameters), nDof(static_cast<unsigned int>(3 * atoms.size())), springConstant(k) {
    for (size_t i = 0; i < atoms.size(); ++i) atoms[i].index = static_cast<int>(i);
    cAtomGrid<cPDBAtom, cPDBAtom::cNeighbourList<cPDBAtom>> grid;
    grid.initPointer(atoms.data(), static_cast<int>(atoms.size()), nullptr, cutoff);
    double const expectedPairs = endRunUnlessNetworkFits(grid, info);
    std::vector<bool> const kept(atoms.size(), true);
    buildIsqrtMassMatrix(atoms);
    buildMassWeightedStiffnessMatrix(springsFromGrid(grid, atoms.data(), static_cast<int>(atoms.size()), kept, nullptr,
                                                     static_cast<std::size_t>(expectedPairs)),
                                     static_cast<unsigned int>(atoms.size()));
    covariance = nullptr;
}

void System::buildIsqrtMassMatrix(std::vector<double> const& masses) {
    size_t const n = masses.size();
    mass.set_size(3 * n);
    isqrtMass.set_size(3 * n);
    for (size_t i = 0; i < n; ++i) {
        double const inverse = 1.0 / std::sqrt(masses[i]);
        for (size_t c = 0; c < 3; ++c) {
            mass[3 * i + c] = masses[i];
            isqrtMass[3 * i + c] = inverse;
        }
    }
    buildSqrtMassMatrix();
}

void System::buildIsqrtMassMatrix(std::vector<cPDBAtom> const& atoms) {
    size_t const n = atoms.size();
    mass.set_size(3 * n);
    isqrtMass.set_size(3 * n);
    for (size_t i = 0; i < n; ++i) {
        // The record's mass is single precision: its root is taken in single precision, inverted in double.
        double const inverse = 1.0 / static_cast<double>(std::sqrt(atoms[i].mass));
        for (size_t c = 0; c < 3; ++c) {
            mass[3 * i + c] = atoms[i].mass;
            isqrtMass[3 * i + c] = inverse;
        }
    }
    buildSqrtMassMatrix();
}

void System::buildSqrtMassMatrix() {
    sqrtMass = arma::sqrt(mass);
}

void System::buildMassWeightedStiffnessMatrix(NeighbourList<std::array<double, 3>> const& list, unsigned int n) {
    buildMassWeightedStiffnessMatrix(springsFromRecords(list, n), n);
}

void System::buildMassWeightedStiffnessMatrix(sSpringNetwork&& springs, unsigned int n) {
    size_t const recordCount = springs.records;
    size_t const springCount = springs.partner.size();

    // The list must hold each spring once per atom order: anything else is not the structure's network.
    if (springCount != recordCount) {
        if (springCount + springs.zeroDistance == recordCount) {
            if (info)
                info->printInfo("Warning : Removed zero-distance itneractions", static_cast<int>(springs.zeroDistance),
                                "interactions");
        } else {
            if (info) info->printInfo("Error : Hessian contains only", static_cast<int>(springCount), "interactions");
            throw cRunError(kRunFailedStatus);
        }
    }

    size_t const expectedValues = 9 * (recordCount - springs.zeroDistance) + 9 * static_cast<size_t>(n);
    // 24 bytes per stored entry of the sparse matrix.
    if (info) info->printMemory("Memory required for the Hessian matrix", 24.0 * static_cast<double>(expectedValues));

    // Every atom with at least one spring gives its diagonal block and one block per partner; an atom without
    // any gives nothing, not even its diagonal.
    size_t producedValues = 0;
    for (size_t i = 0; i < n && i + 1 < springs.start.size(); ++i)
        if (springs.start[i + 1] > springs.start[i])
            producedValues += 9 * (springs.start[i + 1] - springs.start[i] + 1);
    if (producedValues != expectedValues || springs.start.size() != static_cast<size_t>(n) + 1 ||
        springs.position.size() != n) {
        if (info) info->printInfo("Error : Hessian contains only", static_cast<int>(producedValues), "values");
        throw cRunError(kRunFailedStatus);
    }

    // The springs, kept in place of K.
    springStart = std::move(springs.start);
    springPartner = std::move(springs.partner);
    springDistance2 = std::move(springs.distance2);
    springPosition = std::move(springs.position);
    elasticNetwork = true;

    if (info) {
        std::string const size =
            std::to_string(3 * static_cast<size_t>(n)) + " x " + std::to_string(3 * static_cast<size_t>(n));
        info->printInfo("All-atom Hessian size : ", size);
    }
}

void System::hessianRow(size_t i, std::vector<double>& blocks, std::vector<size_t>& partners) const {
    size_t const first = springStart[i];
    size_t const count = springStart[i + 1] - first;
    blocks.clear();
    partners.clear();
    if (count == 0) return;
    blocks.assign(9 * (count + 1), 0.0);
    partners.resize(count + 1);
    unsigned int const* partner = springPartner.data() + first;
    size_t diagonalSlot = count;
    for (size_t e = 0, slot = 0; e < count; ++e, ++slot) {
        size_t const j = partner[e];
        if (diagonalSlot == count && j > i) {
            diagonalSlot = slot;
            partners[slot++] = i;
        }
        partners[slot] = j;
    }
    if (diagonalSlot == count) partners[count] = i;

    // Per spring -k/d^2 d d^T, the diagonal block minus their sum; with fuzzy springs (covScaling given) each
    // spring adds k covScaling (1/n_i + 1/n_j)^3 on the diagonal and takes it off the partner's block.
    double const k = springConstant;
    double const* covScaling = parameters != nullptr && parameters->fuzzy ? &parameters->covScaling : nullptr;
    double* diagonal = blocks.data() + 9 * diagonalSlot;
    double const ni = static_cast<double>(count + 1);
    std::array<double, 3> const& xi = springPosition[i];
    for (size_t e = 0; e < count; ++e) {
        size_t const j = partner[e];
        double* block = blocks.data() + 9 * (e < diagonalSlot ? e : e + 1);
        std::array<double, 3> const& xj = springPosition[j];
        double const d[3] = {xi[0] - xj[0], xi[1] - xj[1], xi[2] - xj[2]};
        double const scale = -(k / springDistance2[first + e]);
        for (size_t u = 0; u < 3; ++u)
            for (size_t v = 0; v < 3; ++v) {
                block[3 * u + v] = scale * (d[u] * d[v]);  // the same rounding for (u, v) and (v, u)
                diagonal[3 * u + v] -= block[3 * u + v];
            }
        if (covScaling) {
            double const nj = static_cast<double>(springStart[j + 1] - springStart[j] + 1);
            double const sum = 1.0 / ni + 1.0 / nj;
            double const f = k * *covScaling * sum * sum * sum;
            for (size_t u = 0; u < 3; ++u) {
                diagonal[4 * u] += f;
                block[4 * u] -= f;
            }
        }
    }

    // Mass weighting M^-1/2 H M^-1/2, block by block. The blocks of (i, j) and (j, i) are equal and symmetric,
    // and so are the weights: K is exactly symmetric.
    double const wi = isqrtMass[3 * i];
    for (size_t slot = 0; slot <= count; ++slot) {
        double const weight = wi * isqrtMass[3 * partners[slot]];
        for (size_t t = 0; t < 9; ++t) blocks[9 * slot + t] *= weight;
    }
}

arma::sp_mat System::assembleHessian() const {
    if (!elasticNetwork) return arma::sp_mat();
    size_t const n = springPosition.size();
    size_t const dim = 3 * n;
    size_t values = 0;
    for (size_t i = 0; i < n; ++i)
        if (springStart[i + 1] > springStart[i]) values += 9 * (springStart[i + 1] - springStart[i] + 1);

    // Column-major assembly. K is exactly symmetric, so column 3i+u holds, for every block (i, j) of atom row i in
    // partner order, the values of the block's row u at rows 3j+v: the compressed columns come out sorted and the
    // matrix is built without sorting the locations. The compressed arrays are written in place, and explicit
    // zero values stay stored.
    arma::sp_mat hessian(arma::arma_reserve_indicator(), dim, dim, values);
    arma::uword* columnStart = arma::access::rwp(hessian.col_ptrs);
    arma::uword* rowIndex = arma::access::rwp(hessian.row_indices);
    double* value = arma::access::rwp(hessian.values);
    columnStart[0] = 0;
    std::vector<double> blocks;
    std::vector<size_t> partners;
    size_t written = 0;
    for (size_t i = 0; i < n; ++i) {
        hessianRow(i, blocks, partners);
        for (size_t u = 0; u < 3; ++u) {
            for (size_t slot = 0; slot < partners.size(); ++slot) {
                double const* block = blocks.data() + 9 * slot;
                for (size_t v = 0; v < 3; ++v) {
                    rowIndex[written] = 3 * partners[slot] + v;
                    value[written] = block[3 * u + v];
                    ++written;
                }
            }
            columnStart[3 * i + u + 1] = written;
        }
    }
    return hessian;
}
