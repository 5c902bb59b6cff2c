// Pieces of the rigid-block network by union-find over the springs between blocks, and the rigid-body motions of
// each piece from the principal moments of its atoms' inertia.
#include "blockPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "NormalModeEngine.h"

namespace {

constexpr arma::uword kBlockColumns = 6;
constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);
// An eigenvalue below this many units of rounding of the matrix (machine precision times its size times its largest
// diagonal entry) is zero: the rounding of the rigid-body motions stays far below it, the softest motion of a
// network (a block held by one spring, a hinge between two large domains) far above.
constexpr double kZeroScale = 100.0;

std::size_t root(std::vector<std::size_t>& parent, std::size_t b) {
    while (parent[b] != b) {
        parent[b] = parent[parent[b]];
        b = parent[b];
    }
    return b;
}

}  // namespace

std::size_t BlockPieces::freeBlocks() const {
    std::size_t count = 0;
    for (unsigned int b : blocks)
        if (b == 1) ++count;
    return count;
}

unsigned int BlockPieces::nullSpace() const {
    return std::accumulate(rigidMotions.begin(), rigidMotions.end(), 0u);
}

BlockPieces blockPieces(System const& system, arma::sp_mat const& projection, std::vector<arma::uword> const& columns) {
    projection.sync();
    std::size_t const blockCount = projection.n_cols / kBlockColumns;
    std::size_t const atoms = projection.n_rows / 3;
    std::vector<std::size_t> atomBlock(atoms, kNoBlock);
    for (arma::uword c = 0; c < blockCount * kBlockColumns; ++c)
        for (arma::uword e = projection.col_ptrs[c]; e < projection.col_ptrs[c + 1]; ++e)
            atomBlock[projection.row_indices[e] / 3] = c / kBlockColumns;

    std::vector<std::size_t> parent(blockCount);
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    std::size_t const springAtoms = std::min(atoms, system.springStart.empty() ? 0 : system.springStart.size() - 1);
    for (std::size_t i = 0; i < springAtoms; ++i) {
        if (atomBlock[i] == kNoBlock) continue;
        for (std::size_t e = system.springStart[i]; e < system.springStart[i + 1]; ++e) {
            std::size_t const j = system.springPartner[e];
            if (j >= atoms || atomBlock[j] == kNoBlock) continue;
            std::size_t const a = root(parent, atomBlock[i]);
            std::size_t const b = root(parent, atomBlock[j]);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }

    BlockPieces pieces;
    pieces.pieceOf.assign(blockCount, 0);
    std::vector<std::size_t> pieceOfRoot(blockCount, kNoBlock);
    for (std::size_t b = 0; b < blockCount; ++b) {
        std::size_t const r = root(parent, b);
        if (pieceOfRoot[r] == kNoBlock) {
            pieceOfRoot[r] = pieces.blocks.size();
            pieces.blocks.push_back(0);
        }
        pieces.pieceOf[b] = pieceOfRoot[r];
        ++pieces.blocks[pieces.pieceOf[b]];
    }
    std::size_t const count = pieces.blocks.size();
    pieces.movingColumns.assign(count, 0);
    for (arma::uword c : columns) ++pieces.movingColumns[pieces.pieceOf[c / kBlockColumns]];

    // Mass-weighted centre and inertia of the atoms of every piece of several blocks.
    std::vector<double> mass(count, 0.0);
    std::vector<arma::vec3> centre(count, arma::vec3(arma::fill::zeros));
    auto position = [&system](std::size_t i) {
        return arma::vec3{system.springPosition[i][0], system.springPosition[i][1], system.springPosition[i][2]};
    };
    std::size_t const placed = std::min(atoms, system.springPosition.size());
    auto atomMass = [&system](std::size_t i) { return 3 * i < system.mass.n_elem ? system.mass[3 * i] : 0.0; };
    for (std::size_t i = 0; i < placed; ++i) {
        if (atomBlock[i] == kNoBlock) continue;
        std::size_t const p = pieces.pieceOf[atomBlock[i]];
        mass[p] += atomMass(i);
        centre[p] += atomMass(i) * position(i);
    }
    std::vector<arma::mat33> inertia(count, arma::mat33(arma::fill::zeros));
    for (std::size_t i = 0; i < placed; ++i) {
        if (atomBlock[i] == kNoBlock) continue;
        std::size_t const p = pieces.pieceOf[atomBlock[i]];
        if (pieces.blocks[p] < 2 || !(mass[p] > 0.0)) continue;
        arma::vec3 const r = position(i) - centre[p] / mass[p];
        inertia[p] += atomMass(i) * (arma::dot(r, r) * arma::mat33(arma::fill::eye) - r * r.t());
    }
    pieces.rigidMotions.assign(count, 0);
    for (std::size_t p = 0; p < count; ++p) {
        // A free block moves freely along every coordinate it has; a piece of joined blocks as one rigid body.
        unsigned int const rigid =
            pieces.blocks[p] < 2 ? pieces.movingColumns[p] : 3 + NormalModeEngine::rotationAxes(inertia[p]);
        pieces.rigidMotions[p] = std::min(rigid, pieces.movingColumns[p]);
    }
    return pieces;
}

double zeroEigenvalueTolerance(arma::sp_mat const& matrix) {
    if (matrix.n_rows == 0) return 0.0;
    double const largest = arma::vec(matrix.diag()).max();
    return kZeroScale * std::numeric_limits<double>::epsilon() * static_cast<double>(matrix.n_rows) *
           std::max(largest, 0.0);
}

PairRoles classifyPairs(BlockPieces const& pieces, arma::vec const& values, arma::mat const& vectors,
                        std::vector<arma::uword> const& columns, double zero) {
    PairRoles roles;
    roles.mode.assign(values.n_elem, false);
    std::vector<unsigned int> zeros(pieces.blocks.size(), 0);
    for (arma::uword c = 0; c < values.n_elem && c < vectors.n_cols; ++c) {
        // Every pair lies in one piece (the pieces share no entry of the matrix): the piece of its largest
        // component.
        arma::uword const row = arma::index_max(arma::abs(vectors.col(c)));
        std::size_t const p = row < columns.size() ? pieces.pieceOf[columns[row] / kBlockColumns] : 0;
        if (pieces.blocks[p] < 2) continue;  // a free block: its motions are counted whole below
        if (std::abs(values[c]) < zero) {
            if (zeros[p] < pieces.rigidMotions[p])
                ++zeros[p];
            else
                ++roles.stiffless;
            continue;
        }
        roles.mode[c] = true;
    }
    for (std::size_t p = 0; p < pieces.blocks.size(); ++p)
        roles.nullSpace += pieces.blocks[p] < 2 ? pieces.movingColumns[p] : zeros[p];
    return roles;
}

unsigned int PairRoles::modes() const {
    return static_cast<unsigned int>(std::count(mode.begin(), mode.end(), true));
}
