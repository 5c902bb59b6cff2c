// Normal-mode engine record and the rigid-block projection: per block its mass, centre and scaled inertia frame,
// and the sparse matrix P whose six columns per block translate and rotate the block in mass-weighted space.
#include "NormalModeEngine.h"

#include <algorithm>
#include <cmath>

#include "cInfo.h"

namespace {

constexpr double kZero = 1e-11;  // magnitudes below this are zero (inertia traces and principal moments)
// A principal moment this small next to the block's trace is rounding noise of a collinear block.
constexpr double kRelativeMoment = 1e-10;

}  // namespace

unsigned int NormalModeEngine::denseSolveLimit = 600;

NormalModeEngine::NormalModeEngine(std::shared_ptr<System const> system,
                                   std::vector<std::array<double, 3>> const& positions,
                                   std::vector<double> const& masses, std::vector<int> const& blockIds,
                                   unsigned int nModes, double temperature, cInfo* info)
    : info(info), system(std::move(system)), temperature(temperature) {
    this->nModes = static_cast<int>(std::min(nModes, this->system->nDof));
    nTrivialModes = 6;
    buildRTBProlongationMatrix(positions, masses, blockIds, info);
    performNMA();
}

NormalModeEngine::NormalModeEngine(unsigned int nModes) : nModes(static_cast<int>(nModes)) {}

NormalModeEngine::NormalModeEngine(std::shared_ptr<System const> system, unsigned int nModes, double temperature)
    : system(std::move(system)), temperature(temperature) {
    this->nModes = static_cast<int>(std::min(nModes, this->system->nDof));
    nTrivialModes = 6;
    projection = arma::speye<arma::sp_mat>(this->system->nDof, this->system->nDof);
    performNMA();
}

NormalModeEngine::NormalModeEngine(std::shared_ptr<System const> system, unsigned int nModes,
                                   arma::sp_mat const& projection, double temperature)
    : system(std::move(system)), temperature(temperature), projection(projection) {
    this->nModes = static_cast<int>(std::min(nModes, this->system->nDof));
    double const nonUnit = static_cast<double>(projection.n_cols) - arma::trace(projection.t() * projection);
    nTrivialModes = 6 + static_cast<int>(std::ceil(nonUnit / 3.0));
    performNMA();
}

namespace {

// Inertia tensors of the blocks about their centres.
std::vector<arma::mat33> blockInertia(std::vector<std::array<double, 3>> const& positions,
                                      std::vector<double> const& masses, std::vector<int> const& blockIds,
                                      std::vector<std::array<double, 3>> const& centres) {
    std::vector<arma::mat33> inertia(centres.size(), arma::mat33(arma::fill::zeros));
    for (size_t i = 0; i < blockIds.size(); ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        double const r[3] = {positions[i][0] - centres[b][0], positions[i][1] - centres[b][1],
                             positions[i][2] - centres[b][2]};
        double const m = masses[i];
        double const r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
        arma::mat33& I = inertia[b];
        for (size_t u = 0; u < 3; ++u)
            for (size_t v = 0; v < 3; ++v) I(u, v) += m * ((u == v ? r2 : 0.0) - r[u] * r[v]);
    }
    return inertia;
}

// Which rotation axes of a block carry a motion, and the block's frame. The frame's columns are the principal
// axes divided by the root of their moments, which makes the block's rotation columns orthonormal; a principal
// moment of zero (a single atom, collinear atoms) gives no rotation about that axis, and its column of P stays
// zero rather than unnormalised.
std::array<bool, 3> rotationFrame(arma::mat33 const& inertia, arma::mat33& frame) {
    std::array<bool, 3> rotates = {false, false, false};
    double const trace = arma::trace(inertia);
    if (!(trace > kZero)) return rotates;
    arma::vec eigenvalues;
    arma::mat eigenvectors;
    if (!arma::eig_sym(eigenvalues, eigenvectors, arma::mat(inertia))) return rotates;
    for (size_t a = 0; a < 3; ++a) {
        double const moment = eigenvalues[a];
        bool const moving = std::abs(moment) >= kZero && moment > kRelativeMoment * trace;
        rotates[a] = moving;
        // A degenerate axis keeps its unit direction, so that the frame stays invertible.
        frame.col(a) = moving ? arma::vec(eigenvectors.col(a) / std::sqrt(moment)) : arma::vec(eigenvectors.col(a));
    }
    return rotates;
}

}  // namespace

unsigned int NormalModeEngine::rotationAxes(arma::mat33 const& inertia) {
    arma::mat33 frame;
    std::array<bool, 3> const rotates = rotationFrame(inertia, frame);
    return static_cast<unsigned int>(rotates[0]) + rotates[1] + rotates[2];
}

void NormalModeEngine::buildRTBProlongationMatrix(std::vector<std::array<double, 3>> const& positions,
                                                  std::vector<double> const& masses, std::vector<int> const& blockIds,
                                                  cInfo* info) {
    size_t const n = blockIds.size();
    size_t const blocks = blockCount(blockIds);

    // Block masses and mass-weighted centres.
    blockMasses.assign(blocks, 0.0);
    blockCentres.assign(blocks, {0.0, 0.0, 0.0});
    for (size_t i = 0; i < n; ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        blockMasses[b] += masses[i];
        for (size_t c = 0; c < 3; ++c) blockCentres[b][c] += masses[i] * positions[i][c];
    }
    for (size_t b = 0; b < blocks; ++b)
        for (size_t c = 0; c < 3; ++c) blockCentres[b][c] /= blockMasses[b];

    // Rotation frames.
    std::vector<arma::mat33> const inertia = blockInertia(positions, masses, blockIds, blockCentres);
    blockFrames.assign(blocks, arma::mat33(arma::fill::eye));
    std::vector<std::array<bool, 3>> rotates(blocks);
    for (size_t b = 0; b < blocks; ++b) rotates[b] = rotationFrame(inertia[b], blockFrames[b]);

    // Twelve stored entries per atom (three translations, nine rotation terms) at 24 bytes each.
    if (info) info->printMemory("Memory required for the RTB projection matrix", 24.0 * 12.0 * n);

    // P: per atom, its block's three translations sqrt(m / M_b) and three rotations sqrt(m) (f_a x r). The
    // compressed columns are written in place: column 6 b + k holds one row per atom of block b (a translation) or
    // three (a rotation), and atoms in increasing order give rows in increasing order, so no sorting of a
    // location list is needed. Rotations a block does not have are stored as zeros.
    arma::uword const columns = 6 * blocks;
    std::vector<arma::uword> start(columns + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        for (size_t k = 0; k < 3; ++k) {
            start[6 * b + k + 1] += 1;
            start[6 * b + 3 + k + 1] += 3;
        }
    }
    for (arma::uword c = 0; c < columns; ++c) start[c + 1] += start[c];
    projection = arma::sp_mat(arma::arma_reserve_indicator(), 3 * n, columns, start[columns]);
    std::copy(start.begin(), start.end(), arma::access::rwp(projection.col_ptrs));
    arma::uword* rowIndex = arma::access::rwp(projection.row_indices);
    double* value = arma::access::rwp(projection.values);
    std::vector<arma::uword>& next = start;  // the next free entry of each column
    for (size_t i = 0; i < n; ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        double const m = masses[i];
        double const translation = std::sqrt(m / blockMasses[b]);
        for (size_t k = 0; k < 3; ++k) {
            arma::uword const e = next[6 * b + k]++;
            rowIndex[e] = 3 * i + k;
            value[e] = translation;
        }
        double const r[3] = {positions[i][0] - blockCentres[b][0], positions[i][1] - blockCentres[b][1],
                             positions[i][2] - blockCentres[b][2]};
        double const root = std::sqrt(m);
        for (size_t a = 0; a < 3; ++a) {
            arma::mat33 const& F = blockFrames[b];
            double const f[3] = {F(0, a), F(1, a), F(2, a)};
            double const cross[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
            for (size_t j = 0; j < 3; ++j) {
                arma::uword const e = next[6 * b + 3 + a]++;
                rowIndex[e] = 3 * i + j;
                value[e] = rotates[b][a] ? root * cross[j] : 0.0;
            }
        }
    }
}
