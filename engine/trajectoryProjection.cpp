// Trajectory projection: the mass-weighted deviation of every frame from a reference structure, projected on the
// rigid-block rotations and translations and stored as one block-space column per frame. The principal-component
// solve uses the stored columns as a matrix-free covariance operator; the covariance itself is never formed.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "NormalModeEngine.h"
#include "cTrajectory.h"

namespace {

// Coordinate c of point i of a frame or of a reference.
double coordinate(cVector3 const& p, int c) {
    return c == 0 ? p.x : (c == 1 ? p.y : p.z);
}
double coordinate(std::array<double, 3> const& p, int c) {
    return p[static_cast<std::size_t>(c)];
}

double frameScale(cTrajectory const& trajectory) {
    return std::sqrt(1.0 / static_cast<double>(trajectory.frames.size()));
}

}  // namespace

void NormalModeEngine::checkProjectable(cTrajectory const& trajectory, std::size_t referencePoints) const {
    std::size_t const n = static_cast<std::size_t>(std::max(trajectory.nAtoms, 0));
    std::string const what = "NormalModeEngine::projectTrajectory: ";
    if (!system) throw std::logic_error(what + "no system (masses) attached");
    if (3 * n > projection.n_rows || 3 * n > system->isqrtMass.n_elem)
        throw std::length_error(what + std::to_string(n) + " atoms per frame, more than the block projection holds");
    if (referencePoints < n) throw std::length_error(what + "the reference holds fewer points than a frame");
    if (trajectory.frames.empty()) throw std::length_error(what + "the trajectory holds no frame");
    for (std::size_t f = 0; f < trajectory.frames.size(); ++f)
        if (trajectory.frames[f].size() < n)
            throw std::length_error(what + "frame " + std::to_string(f) + " holds fewer points than nAtoms");
}

template <class Points>
arma::vec NormalModeEngine::projectPoints(Points const& points, int nAtoms, double scale) const {
    arma::vec x(projection.n_rows, arma::fill::zeros);
    for (int i = 0; i < nAtoms; ++i) {
        // Only the first of the atom's three entries is read: the three are the same mass.
        double const weight = scale / system->isqrtMass[3 * static_cast<arma::uword>(i)];
        for (int c = 0; c < 3; ++c)
            x[3 * static_cast<arma::uword>(i) + static_cast<arma::uword>(c)] =
                coordinate(points[static_cast<std::size_t>(i)], c) * weight;
    }
    // x^T P walks P column by column without forming its transpose.
    return arma::vec(arma::rowvec(x.t() * projection).t());
}

void NormalModeEngine::setProjectedReference(cTrajectory const& trajectory,
                                             std::vector<std::array<double, 3>> const& reference) {
    projectedReference = projectPoints(reference, trajectory.nAtoms, frameScale(trajectory));
}

void NormalModeEngine::projectTrajectory(cTrajectory* trajectory, std::vector<std::array<double, 3>> const& reference) {
    checkProjectable(*trajectory, reference.size());
    projectedFrames.reserve(projectedFrames.size() + trajectory->frames.size());
    setProjectedReference(*trajectory, reference);
    double const s = frameScale(*trajectory);
    for (std::vector<cVector3> const& frame : trajectory->frames)
        projectedFrames.push_back(projectPoints(frame, trajectory->nAtoms, s) - projectedReference);
}

void NormalModeEngine::projectTrajectory(cTrajectory* trajectory, int row) {
    checkProjectable(*trajectory, static_cast<std::size_t>(std::max(trajectory->nAtoms, 0)));
    if (row < 0 || static_cast<std::size_t>(row) >= trajectory->frames.size())
        throw std::out_of_range("NormalModeEngine::projectTrajectory: no frame " + std::to_string(row));
    if (projectedReference.n_elem != projection.n_cols)
        throw std::logic_error("NormalModeEngine::projectTrajectory: the reference is not projected");
    // The weight is that of the number of frames already projected, which is the frame's own weight when the
    // frames are projected in order.
    std::size_t const j = projectedFrames.size();
    if (j >= trajectory->frameWeights.size())
        throw std::length_error("NormalModeEngine::projectTrajectory: no weight for projected frame " +
                                std::to_string(j));
    double const w = trajectory->frameWeights[j];
    arma::vec const y =
        projectPoints(trajectory->frames[static_cast<std::size_t>(row)], trajectory->nAtoms, frameScale(*trajectory));
    projectedFrames.push_back((y - arma::vec(projectedReference)) * std::sqrt(w));
}

void NormalModeEngine::projectTrajectory(cTrajectory* trajectory, std::vector<std::array<double, 3>> const& reference,
                                         int row) {
    checkProjectable(*trajectory, reference.size());
    projectedFrames.reserve(trajectory->frames.size());
    setProjectedReference(*trajectory, reference);
    projectTrajectory(trajectory, row);
}

void NormalModeEngine::projectAvTrajectory(cTrajectory* trajectory,
                                           std::vector<std::array<double, 3>> const& reference) {
    checkProjectable(*trajectory, reference.size());
    projectedFrames.reserve(trajectory->frames.size());
    setProjectedReference(*trajectory, reference);
}

void NormalModeEngine::computeMinMaxAmplitudes(cTrajectory* /*trajectory*/, int mode, double* range) const {
    range[0] = range[1] = 0.0;
    if (mode < 0) return;
    std::size_t const m = static_cast<std::size_t>(mode);
    std::size_t const blocks =
        std::min({blockAngularVelocities.size(), blockLinearVelocities.size(), blockFrames.size(), blockMasses.size()});
    // The squared length of the mode's block motion, the same for every frame.
    double T = 0.0;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (m >= blockAngularVelocities[b].size() || m >= blockLinearVelocities[b].size()) continue;
        T += blockLinearVelocities[b][m].norm2() + blockAngularVelocities[b][m].norm2();
    }
    // A mode without block motion has no coefficient along it.
    if (!(T > 0.0)) return;
    for (arma::vec const& p : projectedFrames) {
        double S = 0.0;
        for (std::size_t b = 0; b < blocks && 6 * b + 5 < p.n_elem; ++b) {
            if (m >= blockAngularVelocities[b].size() || m >= blockLinearVelocities[b].size()) continue;
            double const rootMass = std::sqrt(blockMasses[b]);
            cVector3 const linear(p[6 * b] / rootMass, p[6 * b + 1] / rootMass, p[6 * b + 2] / rootMass);
            arma::vec3 const rotation = {p[6 * b + 3], p[6 * b + 4], p[6 * b + 5]};
            arma::vec3 const turned = blockFrames[b] * rotation;
            S += (linear | blockLinearVelocities[b][m]) +
                 (cVector3(turned[0], turned[1], turned[2]) | blockAngularVelocities[b][m]);
        }
        double const coefficient = S / T;
        range[0] = std::min(range[0], coefficient);
        range[1] = std::max(range[1], coefficient);
    }
}
