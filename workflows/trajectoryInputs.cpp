// Trajectory inputs: frames of the input molecule's atoms from the further models of a structure file, a
// displacement file (with its frame weights) or a DCD file, and the scan of an XTC file, whose frames are counted.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "DCD_R.h"
#include "cVLK.h"
#include "displacementFile.h"
#include "stringFormat.h"
#include "textInput.h"
#include "xtcScanner.h"

namespace {

// Steps at which the XTC scan prints a progress line.
constexpr int kXtcProgressSteps = 10000000;

}  // namespace

// --frames caps every trajectory reader (further models, displacement lines, DCD frames, model lists, docking
// poses), not only the docking poses: the memory of a run stays within what the user asked for.
std::size_t cVLK::frameLimit() const {
    return static_cast<std::size_t>(std::max(params->maxFrames, 0));
}

void cVLK::logFrameLimit(long leftOut) const {
    // The item gives the limit itself; the next one says how many frames it cost, which the item's name does not.
    info->printInfo("Frames after the limit left out (--frames)", params->maxFrames);
    if (leftOut >= 0)
        info->printInfo("Frames left out by the limit", static_cast<int>(leftOut));
    else
        info->printInfo("Frames left out by the limit", "not counted: the rest of the input is not read");
}

void cVLK::bindTrajectoryToMolecule() {
    // No atom is set aside on a trajectory: every atom of the structure is a kept atom, of unit mass.
    disconnectedAtoms.clear();
    computeIndices(molecule.atoms, molecule.totalMass);
    std::fill(masses.begin(), masses.end(), 1.0);
    std::fill(atomMasses.begin(), atomMasses.end(), 1.0);
    if (!trajectory) trajectory = std::make_unique<cTrajectory>(info.get());
    trajectory->atoms = &molecule.atoms;
    trajectory->nAtoms = static_cast<int>(molecule.atoms.size());
    trajectory->masses = &masses;
    trajectory->positions = &positions;
}

void cVLK::completeFrameWeights() {
    std::size_t const n = trajectory->frames.size();
    if (trajectory->frameWeights.size() < n) trajectory->frameWeights.resize(n, 1.0 / static_cast<double>(n));
    trajectory->frameWeights.resize(n);
}

int cVLK::readPDBTrajectory() {
    info->printInfo("Reading Trajectory");
    if (!models.empty() && engine) {
        // The superposed models are the frames of this run; further models of a model file are not.
        info->printInfo("Frames of the model list only: further models not read", "");
        return 0;
    }
    bindTrajectoryToMolecule();
    if (!params->coordsFile.empty()) {
        readDisplacementTrajectory();
    } else {
        readFurtherModels();
    }
    int const n = static_cast<int>(trajectory->frames.size());
    info->printInfo("Number of frames read", n);
    return n;
}

void cVLK::readDisplacementTrajectory() {
    info->printInfo("Trajectory File", params->coordsFile);
    std::ifstream file;
    if (!openRegularFile(params->coordsFile, file)) {
        info->printInfo("Error opening/reading file", params->coordsFile);
        refuseInput(params->coordsFile, "the displacement file cannot be opened");
    }
    std::size_t const room = frameLimit() - std::min(frameLimit(), trajectory->frames.size());
    sDisplacementFrames read = readDisplacementFrames(file, molecule.atoms, room);
    for (sTextProblem const& problem : read.problems) {
        info->printInfo("Error Reading Trajectory", params->coordsFile);
        info->printInfo("Error Line", problem.line);
        if (problem.atom >= 0) info->printInfo("Error Position", problem.atom);
        info->printInfo("Error", problem.reason);
    }
    if (read.rejectedLines > 0) info->printInfo("Lines without a frame, left out", read.rejectedLines);
    if (read.limitReached) logFrameLimit();
    if (read.frames.empty() && trajectory->frames.empty())
        refuseInput(
            params->coordsFile,
            formatString("no line is a frame of three displacements for each of the %zu atoms", molecule.atoms.size()));
    for (std::vector<cVector3>& frame : read.frames) trajectory->frames.push_back(std::move(frame));
    completeFrameWeights();

    if (params->weightsFile.empty()) return;
    info->printInfo("Reading Weigths File", params->weightsFile);
    std::ifstream weightsFile;
    if (!openRegularFile(params->weightsFile, weightsFile)) {
        info->printInfo("Error opening/reading file", params->weightsFile);
        refuseInput(params->weightsFile, "the frame-weights file cannot be opened");
    }
    std::size_t const n = trajectory->frames.size();
    sFrameWeights const weights = readFrameWeights(weightsFile, n);
    std::copy(weights.weights.begin(), weights.weights.end(), trajectory->frameWeights.begin());
    info->printInfo("Number of weights read", static_cast<int>(weights.weights.size()));
    if (weights.tooMany) info->printInfo("Error Reading Weigths at position", static_cast<int>(n));
    if (weights.stop.line > 0) {
        info->printInfo("Error Reading Weigths at line", weights.stop.line);
        info->printInfo("Error", weights.stop.reason);
    }
}

void cVLK::readFurtherModels() {
    std::size_t const limit = frameLimit();
    if (trajectory->frames.size() >= limit) {
        logFrameLimit();
        return;
    }
    int const n = trajectory->nAtoms;
    std::vector<cVector3> first(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        first[static_cast<std::size_t>(i)] = molecule.atoms[static_cast<std::size_t>(i)].position;
    trajectory->frames.push_back(std::move(first));

    if (pdbReader && pdbReader->hasMoreModels) {
        cSkipReport leftOut(info.get());
        int unreadable = 0;
        bool more = true;
        int model = 1;
        while (more) {
            if (trajectory->frames.size() >= limit) {
                logFrameLimit();
                break;
            }
            ++model;
            std::size_t const before = trajectory->frames.size();
            trajectory->frames.emplace_back(static_cast<std::size_t>(n), cVector3(0.0, 0.0, 0.0));
            more = pdbReader->parseFields(nullptr, *trajectory, nextModelPosition, !params->hetatm);
            // The reader takes a model back when its atoms are not the structure's atom for atom, or when the
            // coordinates of one of them cannot be read.
            if (trajectory->frames.size() == before) {
                if (pdbReader->unreadableLine != 0) {
                    ++unreadable;
                    leftOut.add(
                        formatString("Model %d left out", model),
                        formatString("line %ld: %s", pdbReader->unreadableLine, pdbReader->unreadableReason.c_str()));
                } else {
                    leftOut.add(formatString("Model %d left out", model),
                                formatString("%d atoms, the structure has %d", pdbReader->nAtoms, n));
                }
            }
        }
        if (leftOut.total() > unreadable)
            info->printInfo("Models left out (atom count differs)", leftOut.total() - unreadable);
        if (unreadable > 0) info->printInfo("Models left out (coordinates cannot be read)", unreadable);
        if (trajectory->frames.size() == 1 && leftOut.total() > 0) {
            // No further model is a frame (a model cut short, two files joined): the first model is a whole
            // structure, and one frame has no motion to analyse. The structure is analysed as a single one.
            trajectory->frames.clear();
            params->isTrajectory = false;
            info->printInfo("Warning : no further model is a frame", "the first model is analysed alone");
            return;
        }
    }
    completeFrameWeights();
}

int cVLK::readDCDTrajectory() {
    info->printInfo("Reading DCD Trajectory");
    if (params->isTrajectory) {
        // Name the other trajectory the command line gave: a displacement file, or further models.
        if (params->coordsFile.empty()) {
            info->printInfo("Error, both DCD trajectory file and multiframe PDB given");
        } else {
            info->printInfo("Error, both DCD trajectory file and displacement file (--coords) given");
        }
        info->printInfo("ONLY DCD frames will be used");
    }
    info->printInfo("Trajectory File Name", params->dcdFile);
    DCD_R dcd(params->dcdFile.c_str(), info.get());
    // The reader has logged what is wrong with a file it cannot open or whose header it refuses.
    if (!dcd.read_header()) {
        std::ifstream probe;
        refuseInput(params->dcdFile, openRegularFile(params->dcdFile, probe)
                                         ? "not a DCD file, or its header is damaged or cut (see the run log)"
                                         : "the DCD file cannot be opened");
    }
    dcd.printHeader();

    int const atomCount = static_cast<int>(molecule.atoms.size());
    if (dcd.getNATOM() != atomCount) {
        info->printInfo("Error, DCD Natoms do not math PDB Natoms", "");
        info->printInfo("DCD Natoms", dcd.getNATOM());
        info->printInfo("PDB Natoms", atomCount);
        refuseInput(params->dcdFile, formatString("its frames hold %d atoms, the structure %s has %d", dcd.getNATOM(),
                                                  params->inputFile.c_str(), atomCount));
    }
    // Only the complete frames of a truncated file are read.
    int const available = std::min(dcd.getNFILE(), dcd.completeFrames());
    if (available <= 0) refuseInput(params->dcdFile, "the file holds no complete frame");

    params->isTrajectory = true;
    bindTrajectoryToMolecule();
    std::size_t const limit = frameLimit();
    cSkipReport leftOut(info.get());
    for (int f = 0; f < available; ++f) {
        if (trajectory->frames.size() >= limit) {
            logFrameLimit(available - f);
            break;
        }
        if (!dcd.read_oneFrame()) break;
        float const* x = dcd.getX();
        float const* y = dcd.getY();
        float const* z = dcd.getZ();
        std::vector<cVector3> frame(static_cast<size_t>(atomCount));
        int notFinite = -1;
        for (int i = 0; i < atomCount; ++i) {
            frame[static_cast<size_t>(i)] = cVector3(x[i], y[i], z[i]);
            if (notFinite < 0 && !(std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i]))) notFinite = i;
        }
        // A DCD file stores any float: one NaN or infinity would make the average, the superposition and every
        // mode of the trajectory NaN.
        if (notFinite >= 0) {
            leftOut.add(formatString("Frame %d left out", f + 1),
                        formatString("atom %d has a coordinate that is not a finite number", notFinite + 1));
            continue;
        }
        trajectory->frames.push_back(std::move(frame));
    }
    if (leftOut.total() > 0) info->printInfo("Frames left out (coordinates not finite)", leftOut.total());
    if (trajectory->frames.empty()) refuseInput(params->dcdFile, "no frame has finite coordinates");

    completeFrameWeights();
    int const n = static_cast<int>(trajectory->frames.size());
    info->printInfo("Number of frames read", n);
    return n;
}

int cVLK::readXRDTrajectory() {
    info->printInfo("Reading XTC/TRR Trajectory");
    if (params->isTrajectory) {
        info->printInfo("Error, both XTC/TRR trajectory file and multiframe PDB given");
        info->printInfo("ONLY XRD frames will be used");
    }
    info->printInfo("Trajectory File Name", params->xrdFile);
    std::ifstream file;
    if (!openRegularFile(params->xrdFile, file)) {
        info->printInfo("Error opening/reading file", params->xrdFile);
        info->printInfo("Warning, problem reading trajectory", "");
        return 0;
    }
    cXtcScanner scanner(file);
    sXtcFrame frame;
    bool first = true;
    std::string progress;
    while (scanner.next(frame) == cXtcScanner::eStatus::ok) {
        if (first) info->printInfo("Number of atoms", frame.atoms);
        first = false;
        if (frame.step % kXtcProgressSteps != 0) continue;
        float const* last = frame.lastAtom();
        appendFormat(progress, "Step %d, Time %g, atom %d:\t%g\t%g\t%g\n", frame.step, static_cast<double>(frame.time),
                     frame.atoms - 1, static_cast<double>(last[0]), static_cast<double>(last[1]),
                     static_cast<double>(last[2]));
        writeStdout(progress);
        progress.clear();
    }
    bool const damaged = scanner.status() != cXtcScanner::eStatus::endOfFile;
    // The reading library's status code, ended by a line break: without it the run log's next line would be
    // glued to the status on standard output.
    appendFormat(progress, "frames read: %d\nfinal status %d\n", scanner.frames(), scanner.libraryStatus());
    writeStdout(progress);
    std::fflush(stdout);

    if (damaged) info->printInfo("Warning, problem reading trajectory", scanner.describe());
    info->printInfo("Number of frames scanned", scanner.frames());
    // The frames are decoded and checked but not stored: the analysis goes on with the input structure.
    info->printInfo("XTC coordinates", "not used, the input structure is analysed");
    return 0;
}
