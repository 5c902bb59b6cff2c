// Trajectory superposition and principal components: the frames superposed on the first, their average as the
// structure of the analysis, every frame projected on the rigid-block motions of that structure, and the table of
// every frame's amplitude along every component.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "cVLK.h"
#include "stringFormat.h"

void cVLK::placeMoleculeOnPositions() {
    std::size_t const n = std::min(molecule.atoms.size(), positions.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        cVector3 const p(positions[i][0], positions[i][1], positions[i][2]);
        sum += (p - molecule.atoms[i].position).norm2();
        molecule.atoms[i].position = p;
    }
    // The aligned atoms are copies: they follow.
    for (std::size_t k = 0; k < molecule.alignedAtoms.size() && k < molecule.alignedAtomIndices.size(); ++k) {
        unsigned int const i = molecule.alignedAtomIndices[k];
        if (i < n) molecule.alignedAtoms[k].position = molecule.atoms[i].position;
    }
    info->printInfo("RMSD of the average structure from the input", n ? std::sqrt(sum / static_cast<double>(n)) : 0.0,
                    "A");
}

void cVLK::layFramesOverInput() {
    std::size_t const n = static_cast<std::size_t>(trajectory->nAtoms);
    if (n > molecule.atoms.size() || trajectory->average.size() < n) return;
    std::vector<double> unitWeights(n, 1.0);
    cTrajectory fit(nullptr);
    fit.nAtoms = static_cast<int>(n);
    fit.masses = &unitWeights;
    fit.frames.assign(2, std::vector<cVector3>(n));
    for (std::size_t i = 0; i < n; ++i) {
        fit.frames[0][i] = molecule.atoms[i].position;
        fit.frames[1][i] = trajectory->average[i];
    }
    double rmsd = 0.0;
    fit.align(rmsd);
    cMatrix33 const& rotation = fit.frameRotations[1];
    cVector3 const& translation = fit.frameTranslations[1];
    for (std::vector<cVector3>& frame : trajectory->frames)
        for (cVector3& p : frame) p = rotation * p + translation;
    for (std::size_t i = 0; i < n; ++i) {
        cVector3& p = trajectory->average[i];
        p = rotation * p + translation;
        if (i < positions.size()) positions[i] = {p.x, p.y, p.z};
    }
}

void cVLK::alignTrajectory() {
    info->printInfo("Aligning Trajectory Frames");
    if (!trajectory || trajectory->frames.empty()) return;
    if (params->coordsFile.empty()) {
        double rmsd = 0.0;
        trajectory->align(rmsd);
        trajectory->computeAvStructure();
        layFramesOverInput();
        // The components describe motions about the average: the structure every later output moves is the
        // average.
        placeMoleculeOnPositions();
    } else {
        // Displacements are taken as they are, about the input structure.
        trajectory->average.clear();
        for (cPDBAtom const& atom : molecule.atoms) trajectory->average.push_back(atom.position);
        for (std::size_t i = 0; i < positions.size() && i < molecule.atoms.size(); ++i) {
            cVector3 const& p = molecule.atoms[i].position;
            positions[i] = {p.x, p.y, p.z};
        }
    }
}

void cVLK::projectTrajectory() {
    info->printInfo("Constructing the Covariance matrix");
    double const coordinates = 3.0 * static_cast<double>(positions.size());
    info->printMemory("Memory Required for the Covariance Matrix", coordinates * coordinates * 8.0);
    engine.reset();
    if (!trajectory || trajectory->frames.empty() || positions.empty() ||
        static_cast<std::size_t>(trajectory->nAtoms) != positions.size()) {
        info->printInfo("No frames to project, no principal components", "");
        return;
    }
    system = std::make_shared<System>(trajectory.get(), masses, info.get(), params);
    engine = std::make_unique<NormalModeEngine>(params->nModes);
    engine->system = system;
    engine->buildRTBProlongationMatrix(positions, masses, blockIds, info.get());
    engine->projectTrajectory(trajectory.get(), positions);
    // From here on the modes of the run are principal components (variances, not frequencies), on the docking and
    // model-list paths too: labelled and scaled as frequencies there, their variances would read as modes.
    params->pcaMode = true;
    // What the solve holds: one block-space column per frame (the covariance above is never formed).
    info->printInfo("Number of frames projected", static_cast<int>(engine->projectedFrames.size()));
    info->printMemory(
        "Memory required for the projected frames",
        static_cast<double>(engine->projection.n_cols) * static_cast<double>(engine->projectedFrames.size()) * 8.0);
}

void cVLK::constructCovariance() {
    info->printInfo("Computing the Covariance Matrix");
    if (!trajectory || trajectory->frames.empty()) return;
    if (trajectory->average.size() < static_cast<std::size_t>(std::max(trajectory->nAtoms, 0)))
        trajectory->computeAvStructure();
    trajectory->computeCovarianceMatrix();
    system = std::make_shared<System>(trajectory.get(), masses, info.get(), params);
}

void cVLK::doHarmonicAnalysis() {
    if (!engine || engine->projectedFrames.empty()) {
        info->printInfo("No projected frames, no harmonic analysis", "");
        return;
    }
    std::vector<arma::vec> const& frames = engine->projectedFrames;
    // The projected frames carry the covariance's 1/sqrt(F): undone, a value is the frame's own amplitude along the
    // component, and the values of a component have the component's variance as their mean square.
    double const amplitude = std::sqrt(static_cast<double>(frames.size()));
    int const rows = std::min(static_cast<int>(params->nModes), static_cast<int>(engine->reducedModes.n_cols));
    std::string table = "  frame  ";
    for (std::size_t j = 0; j < frames.size(); ++j) appendFormat(table, "%12d", static_cast<int>(j));
    for (int i = 0; i < rows; ++i) {
        appendFormat(table, "\nmode=%4d", i);
        arma::vec const component = engine->reducedModes.col(static_cast<arma::uword>(i));
        for (arma::vec const& frame : frames)
            appendFormat(table, "%12.6f",
                         frame.n_elem == component.n_elem ? amplitude * arma::dot(component, frame) : 0.0);
    }
    table += "\n";
    writeStdout(table);
    std::fflush(stdout);
}
