// Per-block data of the engine: block atom lists from per-atom block ids, block masses, a translation-only block
// projection and two accumulating terms over block-space vectors.
#include <algorithm>
#include <cmath>

#include "NormalModeEngine.h"

// Starting from -1 makes an empty or all-negative list give 0. Gaps count too: ids {0, 2, -1} give
// 3 blocks, with block 1 empty.
size_t NormalModeEngine::blockCount(std::vector<int> const& blockIds) {
    int largest = -1;
    for (int id : blockIds) largest = std::max(largest, id);
    return static_cast<size_t>(largest + 1);
}

void NormalModeEngine::loadCAlphaId2AtomId(std::vector<int> const& ids) {
    blockAtoms.resize(blockCount(ids));
    // Resizing keeps the lists of an earlier call, so they are emptied before atoms are appended.
    for (std::vector<int>& list : blockAtoms) list.clear();
    // One pass: ids in increasing position order keep every list sorted.
    for (size_t j = 0; j < ids.size(); ++j)
        if (ids[j] >= 0) blockAtoms[static_cast<size_t>(ids[j])].push_back(static_cast<int>(j));
}

void NormalModeEngine::getBlockMasses(std::vector<int> const& atomList, std::vector<double>& out) const {
    out.resize(atomList.size());
    for (size_t k = 0; k < atomList.size(); ++k) {
        arma::uword const row = 3 * static_cast<arma::uword>(atomList[k]);
        // The mass vector holds three rows per atom, so the first stands for all; a negative or
        // uncovered index gives 0.
        out[k] = system && atomList[k] >= 0 && row < system->mass.n_elem ? system->mass[row] : 0.0;
    }
}

void NormalModeEngine::buildCAProlongationMatrix(std::vector<double> const& atomMasses, std::vector<int> const& ids) {
    size_t const blocks = blockCount(ids);
    blockMasses.assign(blocks, 0.0);
    // Block sums must be complete before the next loop divides by them.
    for (size_t j = 0; j < ids.size() && j < atomMasses.size(); ++j)
        if (ids[j] >= 0) blockMasses[static_cast<size_t>(ids[j])] += atomMasses[j];
    arma::umat locations(2, 3 * ids.size());
    arma::vec values(3 * ids.size());
    size_t entry = 0;
    for (size_t i = 0; i < ids.size() && i < atomMasses.size(); ++i) {
        if (ids[i] < 0) continue;  // belongs to no block
        size_t const b = static_cast<size_t>(ids[i]);
        // Gives each column unit length: masses 1 and 3 in one block give 0.5 and 0.866, whose
        // squares sum to 1.
        double const value = std::sqrt(atomMasses[i] / blockMasses[b]);
        for (size_t c = 0; c < 3; ++c) {
            locations(0, entry) = 3 * i + c;
            locations(1, entry) = 3 * b + c;
            values[entry++] = value;
        }
    }
    // Skipped atoms leave unused slots at the end, which must not reach the matrix.
    locations.resize(2, entry);
    values.resize(entry);
    // Entries come in atom order, not column order, so the constructor has to sort them.
    projection = arma::sp_mat(locations, values, 3 * ids.size(), 3 * blocks, true, false);
}

void NormalModeEngine::addCollectivity(arma::vec const& x, arma::vec& y) const {
    arma::vec const z = projection * x;
    arma::uword const n = z.n_elem;
    arma::vec t(n, arma::fill::zeros);
    // Running down makes t[j] the sum of all later z of the same coordinate: with n = 9, t[0] =
    // z[3] + z[6] and t[6] = 0. The size test prevents unsigned wrap-around.
    for (arma::uword j = n >= 4 ? n - 3 : 0; j-- > 0;) t[j] = t[j + 3] + z[j + 3];
    y += -10.0 * (projection.t() * t);
}

void NormalModeEngine::addRotorCollectivity(arma::vec const& x, arma::vec& y) const {
    arma::uword const n = x.n_elem;
    arma::vec t(n, arma::fill::zeros);
    // Same suffix sum with stride 6, taken on x directly without the projection: with n = 12, t[0]
    // = x[6].
    for (arma::uword j = n >= 7 ? n - 6 : 0; j-- > 0;) t[j] = t[j + 6] + x[j + 6];
    y += -100.0 * t;
}
