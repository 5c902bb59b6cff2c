// Trajectory frames: superposition of every frame onto the first (QCP), average structure and covariance.
#include "cTrajectory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cInfo.h"
#include "cRunError.h"
#include "mathConstants.h"
#include "qcpSuperposition.h"
#include "stringFormat.h"

namespace {
constexpr double twoPi = 2.0 * kPi;
}  // namespace

cTrajectory::cTrajectory(cInfo* info_) : info(info_) {}

// The calculations index frames and weights without further checks, so a short one would be read
// past its end. Longer ones are accepted and the surplus is ignored, and a negative nAtoms counts
// as zero.
void cTrajectory::checkSizes(char const* operation, bool needWeights) const {
    std::size_t const n = static_cast<std::size_t>(std::max(nAtoms, 0));
    for (std::size_t f = 0; f < frames.size(); ++f)
        if (frames[f].size() < n)
            throw std::length_error(std::string(operation) + ": frame " + std::to_string(f) + " holds " +
                                    std::to_string(frames[f].size()) + " points, fewer than " + std::to_string(n));
    if (needWeights && masses && masses->size() < n)
        throw std::length_error(std::string(operation) + ": fewer weights than points per frame");
}

// Changes the frames in place, except frame 0, which is the fixed reference. It has to run before
// computeAvStructure if the average is to describe superposed frames. Each pass overwrites rmsd,
// axis, angle, rotation and translation, so afterwards they describe the last frame; with fewer
// than two frames or no atoms rmsd is left as passed in.
void cTrajectory::align(double& rmsd) {
    std::size_t const nFrames = frames.size();
    frameRotations.resize(nFrames);
    frameTranslations.resize(nFrames, cVector3(0.0));
    int const n = nAtoms;
    if (nFrames < 2 || n <= 0) return;
    checkSizes("cTrajectory::align", true);

    double const* weights = masses ? masses->data() : nullptr;
    cQcpCoordinates reference(static_cast<std::size_t>(n));
    cQcpCoordinates moving(static_cast<std::size_t>(n));
    std2qcprot(frames[0].data(), n, reference.rows);
    cVector3 c0;
    GetCenter(reference.rows, n, weights, c0);
    // The fit finds a rotation only, so both point sets must first be centred on the origin. The
    // shift is applied to the working copy and not to the stored frame.
    ShiftCoordsMinus(reference.rows, n, c0);

    for (std::size_t i = 1; i < nFrames; ++i) {
        std::vector<cVector3>& frame = frames[i];
        std2qcprot(frame.data(), n, moving.rows);
        cVector3 ci;
        GetCenter(moving.rows, n, weights, ci);
        ShiftCoordsMinus(moving.rows, n, ci);

        double innerProducts[9];
        double rot[9];
        // The identity, kept when the superposition falls back to it without writing a quaternion.
        double quaternion[4] = {1.0, 0.0, 0.0, 0.0};
        double const e0 = InnerProduct(innerProducts, reference.rows, moving.rows, n, weights);
        // The negative score limit keeps the routine from skipping the rotation when the rmsd is
        // already small.
        FastCalcRMSDAndRotation(rot, quaternion, innerProducts, &rmsd, e0, n, -1.0);

        // rot is the right-handed rotation by -2 acos(w) about (x, y, z).
        cVector3 const vectorPart(quaternion[1], quaternion[2], quaternion[3]);
        double const length = vectorPart.norm();
        // Without a rotation the vector part is zero and has no direction, so the x axis is used
        // instead of dividing by zero.
        axis = length > 0.0 ? vectorPart / length : cVector3(1.0, 0.0, 0.0);
        // Rounding can push the value slightly beyond 1, where acos would return NaN.
        double const w = std::clamp(quaternion[0], -1.0, 1.0);
        // Brings the angle into the range from 0 up to, but not including, a full turn. For w = 0
        // it is -pi + 2 pi = pi; for w = 1 it is 2 pi, which fmod turns into 0.
        angle = std::fmod(-2.0 * std::acos(w) + twoPi, twoPi);

        rotation.fromArray(rot);
        // Folds both centre shifts into one vector: R (x - ci) + c0 equals R x + (c0 - R ci). That
        // lets the loop below use the uncentred coordinates.
        translation = c0 - rotation * ci;
        frameRotations[i] = rotation;
        frameTranslations[i] = translation;
        for (int k = 0; k < n; ++k) frame[k] = rotation * frame[k] + translation;
    }
}

void cTrajectory::computeAvStructure() {
    std::size_t const n = static_cast<std::size_t>(std::max(nAtoms, 0));
    checkSizes("cTrajectory::computeAvStructure", false);
    average.assign(n, cVector3(0.0));
    for (auto const& frame : frames)
        for (std::size_t k = 0; k < n; ++k) average[k] += frame[k];
    // With no frame the factor is infinite and the average NaN.
    double const factor = 1.0 / static_cast<double>(frames.size());
    for (cVector3& point : average) point *= factor;
    if (!positions) return;
    // positions may be shorter or longer than the average; only the common part is written.
    std::size_t const copied = std::min(n, positions->size());
    for (std::size_t k = 0; k < copied; ++k) (*positions)[k] = {average[k].x, average[k].y, average[k].z};
}

void cTrajectory::computeCovarianceMatrix() {
    std::size_t const n = static_cast<std::size_t>(std::max(nAtoms, 0));
    checkSizes("cTrajectory::computeCovarianceMatrix", true);
    // Only the size is checked. An average computed before the frames were last changed passes
    // this test, so computeAvStructure must be called again after align.
    if (average.size() < n)
        throw std::logic_error("cTrajectory::computeCovarianceMatrix: the average structure is not computed");
    std::size_t const dim = 3 * n;
    std::size_t const nFrames = frames.size();

    // (3n)^2 doubles.
    if (info) info->printMemory("Memory Required for the Covariance Matrix", 9.0 * n * n * 8.0);

    // Deviations from the average, one column per frame: the sum over frames of d d^T is X X^T.
    arma::mat deviations(dim, nFrames);
    for (std::size_t f = 0; f < nFrames; ++f)
        for (std::size_t j = 0; j < n; ++j) {
            cVector3 const d = frames[f][j] - average[j];
            deviations(3 * j, f) = d.x;
            deviations(3 * j + 1, f) = d.y;
            deviations(3 * j + 2, f) = d.z;
        }
    covariance = std::make_unique<arma::mat>(deviations * deviations.t());
    // Logged before weighting and division, so this is the plain sum of squared deviations over
    // all frames and points.
    if (info) info->printInfo("Covariance Matrix Trace", arma::trace(*covariance), "A^2");

    // Mass weighting: element (3j+a, 3k+b) times sqrt(w_j) sqrt(w_k) / F.
    arma::vec scale(dim);
    // One factor serves the three coordinates of a point; without masses it is 1 and the weighting
    // changes nothing.
    for (std::size_t j = 0; j < n; ++j) {
        double const s = masses ? std::sqrt((*masses)[j]) : 1.0;
        scale(3 * j) = scale(3 * j + 1) = scale(3 * j + 2) = s;
    }
    double const perFrame = 1.0 / static_cast<double>(nFrames);
    // Multiplying each column by the vector scales the rows, and the next line scales the columns.
    // Both are needed to keep the matrix symmetric.
    covariance->each_col() %= scale;
    covariance->each_row() %= scale.t();
    *covariance *= perFrame;

    double const trace = arma::trace(*covariance);
    if (info) {
        info->printInfo("Std deviation", std::sqrt(trace / static_cast<double>(n)), "A");
        // The mean squared distance over all pairs of frames is twice that from the average. For
        // one unweighted point at x = -1 and x = 1 in two frames, trace is 1, giving 1 above and
        // the square root of 2 here.
        info->printInfo("Covariance Matrix RMSD", std::sqrt(2.0 * trace / static_cast<double>(n)), "A");
    }
}

void cTrajectory::printAvStructure() const {
    if (!atoms) return;
    std::size_t const n = std::min({static_cast<std::size_t>(std::max(nAtoms, 0)), average.size(), atoms->size()});
    std::string text;
    for (std::size_t k = 0; k < n; ++k) {
        // Works on a copy, so the stored atoms keep their own positions.
        cPDBAtom atom((*atoms)[k]);
        atom.position = average[k];
        text += atom.listingLine();
        text += '\n';
    }
    writeStdout(text);
}

// Lists at most the first five frames and then ends by throwing, so a caller does not get control
// back in the normal way. Without atoms the models are written empty.
void cTrajectory::print() const {
    std::size_t const n = atoms ? std::min(static_cast<std::size_t>(std::max(nAtoms, 0)), atoms->size()) : 0;
    std::size_t const models = std::min<std::size_t>(5, frames.size());
    std::string text;
    for (std::size_t m = 1; m <= models; ++m) {
        text += "MODEL " + std::to_string(m) + "\n";
        std::vector<cVector3> const& frame = frames[m - 1];
        for (std::size_t k = 0; k < n && k < frame.size(); ++k) {
            cPDBAtom atom((*atoms)[k]);
            atom.position = frame[k];
            text += atom.listingLine();
            text += '\n';
        }
        text += "ENDMDL " + std::to_string(m) + "\n";
    }
    // The text has to go out before the throw, since nothing after it in this method would run.
    writeStdout(text);
    throw cRunError(0);
}
