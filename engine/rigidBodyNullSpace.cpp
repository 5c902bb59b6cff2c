// Rigid-body motions of a whole structure: six Cartesian vectors (Gram-Schmidt) and their block-coordinate form.
#include <cmath>

#include "NormalModeEngine.h"
#include "System.h"

// Fills nullSpace with three translations and then three rotations built from the kept atoms'
// positions, without mass weighting. Rows follow the order of the kept atoms, so an excluded atom
// shifts the rows of those after it.
void System::buildNullSpace(std::vector<cPDBAtom> const& atoms, std::set<int> const& excluded) {
    std::vector<cPDBAtom const*> kept;
    kept.reserve(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i)
        if (!excluded.count(static_cast<int>(i))) kept.push_back(&atoms[i]);
    size_t const n = kept.size();
    nullSpace.assign(6, arma::vec(3 * n, arma::fill::zeros));
    double const unit = n > 0 ? 1.0 / std::sqrt(static_cast<double>(n)) : 0.0;
    for (size_t q = 0; q < n; ++q) {
        double const x = kept[q]->position.x, y = kept[q]->position.y, z = kept[q]->position.z;
        for (size_t c = 0; c < 3; ++c) nullSpace[c][3 * q + c] = unit;
        // Each rotation is the cross product of position and axis, here (0, z, -y) for x, taken
        // about the coordinate origin; the projections below remove the resulting drift.
        nullSpace[3][3 * q + 1] = z;
        nullSpace[3][3 * q + 2] = -y;
        nullSpace[4][3 * q + 0] = -z;
        nullSpace[4][3 * q + 2] = x;
        nullSpace[5][3 * q + 0] = y;
        nullSpace[5][3 * q + 1] = -x;
    }
    // Rotation v (3 + r) has no component along the translation of its own axis by construction.
    for (size_t v = 3; v < 6; ++v) {
        size_t const ownAxis = v - 3;
        // All projections are taken from the unmodified vector before any is subtracted.
        std::vector<double> projections(v, 0.0);
        for (size_t u = 0; u < v; ++u)
            if (u != ownAxis) projections[u] = arma::dot(nullSpace[u], nullSpace[v]);
        for (size_t u = 0; u < v; ++u)
            if (u != ownAxis) nullSpace[v] -= projections[u] * nullSpace[u];
        double const norm = arma::norm(nullSpace[v]);
        // A rotation that vanishes, as for a single atom at the origin, stays zero instead of
        // being divided by zero.
        if (norm > 0.0) nullSpace[v] /= norm;
    }
}

void NormalModeEngine::computeRTBNullSpace(arma::mat& result, double scale) const {
    size_t const blockCount = projection.n_cols / 6;
    result.zeros(6 * blockCount, 6);
    double totalMass = 0.0;
    arma::vec3 centre(arma::fill::zeros);
    for (size_t b = 0; b < blockCount && b < blockMasses.size(); ++b) {
        totalMass += blockMasses[b];
        for (size_t c = 0; c < 3; ++c) centre[c] += blockMasses[b] * blockCentres[b][c];
    }
    // Offsets from the mass-weighted centre make each rotation column orthogonal to the
    // translation columns.
    centre /= totalMass;
    for (size_t i = 0; i < 3; ++i) {
        arma::vec3 axis(arma::fill::zeros);
        axis[i] = 1.0;
        for (size_t b = 0; b < blockCount && b < blockMasses.size(); ++b) {
            double const root = std::sqrt(blockMasses[b]);
            arma::vec3 const offset = {blockCentres[b][0] - centre[0], blockCentres[b][1] - centre[1],
                                       blockCentres[b][2] - centre[2]};
            result.submat(6 * b, i, 6 * b + 2, i) = root * axis;
            result.submat(6 * b, i + 3, 6 * b + 2, i + 3) = root * arma::cross(axis, offset);
            // Solving against the block's frame gives the axis in frame coordinates; translation
            // columns keep zeros in these rows.
            result.submat(6 * b + 3, i + 3, 6 * b + 5, i + 3) = arma::solve(arma::mat(blockFrames[b]), arma::vec(axis));
        }
    }
    for (size_t c = 0; c < 6; ++c) {
        // Each nonzero column ends with squared norm scale: block masses 4 and 12 give a
        // translation norm of 4, so scale 1 leaves squares 0.25 and 0.75.
        double const norm = arma::norm(result.col(c));
        if (norm > 0.0) result.col(c) *= std::sqrt(scale) / norm;
    }
}
