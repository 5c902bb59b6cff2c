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

void NormalModeEngine::buildRTBProlongationMatrix(std::vector<std::array<double, 3>> const& positions,
                                                  std::vector<double> const& masses, std::vector<int> const& blockIds,
                                                  cInfo* info) {
    size_t const n = blockIds.size();
    int largest = -1;
    for (int id : blockIds) largest = std::max(largest, id);
    size_t const blockCount = static_cast<size_t>(largest + 1);

    blockMasses.assign(blockCount, 0.0);
    blockCentres.assign(blockCount, {0.0, 0.0, 0.0});
    blockFrames.assign(blockCount, arma::mat33(arma::fill::eye));
    for (size_t i = 0; i < n; ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        blockMasses[b] += masses[i];
        for (size_t c = 0; c < 3; ++c) blockCentres[b][c] += masses[i] * positions[i][c];
    }
    for (size_t b = 0; b < blockCount; ++b)
        for (size_t c = 0; c < 3; ++c) blockCentres[b][c] /= blockMasses[b];

    std::vector<arma::mat33> inertia(blockCount, arma::mat33(arma::fill::zeros));
    for (size_t i = 0; i < n; ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        double const r[3] = {positions[i][0] - blockCentres[b][0], positions[i][1] - blockCentres[b][1],
                             positions[i][2] - blockCentres[b][2]};
        double const m = masses[i];
        double const r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
        arma::mat33& I = inertia[b];
        for (size_t u = 0; u < 3; ++u)
            for (size_t v = 0; v < 3; ++v) I(u, v) += m * ((u == v ? r2 : 0.0) - r[u] * r[v]);
    }

    // Which rotation axes of each block carry a motion. The frame's columns are the principal axes divided by the
    // root of their moments, which makes the block's rotation columns orthonormal; a principal moment of zero
    // (a single atom, collinear atoms) gives no rotation about that axis, and its column of P stays zero rather
    // than unnormalised.
    std::vector<std::array<bool, 3>> rotates(blockCount, {false, false, false});
    for (size_t b = 0; b < blockCount; ++b) {
        double const trace = arma::trace(inertia[b]);
        if (!(trace > kZero)) continue;
        arma::vec eigenvalues;
        arma::mat eigenvectors;
        if (!arma::eig_sym(eigenvalues, eigenvectors, arma::mat(inertia[b]))) continue;
        for (size_t a = 0; a < 3; ++a) {
            double const moment = eigenvalues[a];
            bool const moving = std::abs(moment) >= kZero && moment > kRelativeMoment * trace;
            rotates[b][a] = moving;
            // A degenerate axis keeps its unit direction, so that the frame stays invertible.
            blockFrames[b].col(a) =
                moving ? arma::vec(eigenvectors.col(a) / std::sqrt(moment)) : arma::vec(eigenvectors.col(a));
        }
    }

    if (info) info->printInfo("Memory required for the RTB projection matrix", 24.0 * 12.0 * n / 1048576.0, "Mb");

    arma::umat locations(2, 12 * n);
    arma::vec values(12 * n);
    size_t entry = 0;
    for (size_t i = 0; i < n; ++i) {
        if (blockIds[i] < 0) continue;
        size_t const b = static_cast<size_t>(blockIds[i]);
        double const m = masses[i];
        double const translation = std::sqrt(m / blockMasses[b]);
        for (size_t k = 0; k < 3; ++k) {
            locations(0, entry) = 3 * i + k;
            locations(1, entry) = 6 * b + k;
            values[entry++] = translation;
        }
        double const r[3] = {positions[i][0] - blockCentres[b][0], positions[i][1] - blockCentres[b][1],
                             positions[i][2] - blockCentres[b][2]};
        double const root = std::sqrt(m);
        for (size_t a = 0; a < 3; ++a) {
            arma::mat33 const& F = blockFrames[b];
            double const f[3] = {F(0, a), F(1, a), F(2, a)};
            double const cross[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
            for (size_t j = 0; j < 3; ++j) {
                locations(0, entry) = 3 * i + j;
                locations(1, entry) = 6 * b + 3 + a;
                values[entry++] = rotates[b][a] ? root * cross[j] : 0.0;
            }
        }
    }
    locations.resize(2, entry);
    values.resize(entry);
    projection = arma::sp_mat(locations, values, 3 * n, 6 * blockCount, true, false);
}
